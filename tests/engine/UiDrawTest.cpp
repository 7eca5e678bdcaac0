/*
 * Loads small JSON scenes, walks them with eng::drawScene and checks the draw calls that come out,
 * so no graphics are needed. A Recorder takes the renderer's place and keeps the calls in order,
 * which lets tests compare the sequence as well as the contents. The scenes scale their canvas by
 * 0.01, while rectangles are expected in canvas units with y pointing up. Where time or the
 * pointer matters, a test runs a frame first and then draws to see the new state.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Image.h"
#include "tests/engine/UiTestScene.h"

namespace {

using eng::Color;
using eng::Rect;

// Writes down every call of the draw walk, in order.
struct Recorder : eng::Renderer {
    struct Call {
        enum Kind { Sprite, Text, Plain } kind = Plain;
        Rect rect;
        Color color;
        // A plain rectangle leaves this and the fields below at their defaults, because rect() is
        // given just a rectangle and a colour.
        float fill = 1;
        eng::FillMethod fillMethod = eng::FillMethod::Horizontal;
        std::string text;
        float fontSize = 0;
        eng::TextAlign align = eng::TextAlign::Center;
    };
    std::vector<Call> calls;

    void sprite(const eng::SpriteDraw& d) override {
        Call& call = add(Call::Sprite, d.rect, d.color);
        call.fill = d.fill;
        call.fillMethod = d.fillMethod;
    }
    void text(const eng::TextDraw& d) override {
        Call& call = add(Call::Text, d.rect, d.color);
        call.text = d.text;
        call.fontSize = d.fontSize;
        call.align = d.align;
    }
    void rect(const Rect& r, const Color& c) override { add(Call::Plain, r, c); }

    // The reference points into calls and is good only until the next add(), which may move the
    // vector's storage; callers fill in their fields at once.
    Call& add(Call::Kind kind, const Rect& r, const Color& c) {
        Call& call = calls.emplace_back();
        call.kind = kind;
        call.rect = r;
        call.color = c;
        return call;
    }

    // Rounded: world positions pass through the canvas scale and back.
    std::vector<long> centresX() const {
        std::vector<long> out;
        for (const auto& c : calls) out.push_back(std::lround(c.rect.cx));
        return out;
    }
};

// The tolerance absorbs rounding from the canvas scale. Width is compared with its sign, since a
// mirrored sprite is expected to have a negative one.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.cx, expected.cx, 1e-3) << what;
    EXPECT_NEAR(actual.cy, expected.cy, 1e-3) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-3) << what;
    EXPECT_NEAR(actual.h, expected.h, 1e-3) << what;
}

// children is the inside of a JSON array, already joined with commas; an empty string gives a
// canvas without children.
std::string canvas(const std::string& name, int sortOrder, const std::string& children, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": )" +
           std::to_string(sortOrder) + R"(}], "children": [)" + children + "]}";
}

// extra is pasted in after the components, so it has to begin with a comma. The position is
// relative to the parent and y stays 0, which lets a test tell boxes apart by x alone.
std::string box(const std::string& name, int x, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0], "size": [10, 10], "components": [{"type": "Image", "sprite": "Art/box.svg"}])" + extra +
           "}";
}

class UiDrawTest : public UiTestScene {
protected:
    // The loader's error for a scene of `objects`; empty when it loads.
    std::string tryLoad(const std::string& objects) {
        std::filesystem::create_directories(folder_.path() / "Scenes");
        writeFile(folder_.path() / "Scenes/test.scene.json", R"({"objects": )" + objects + "}");
        return runtime_->loadScene("Scenes/test.scene.json").error();
    }
    // Starts with an empty recorder each time, so calls of an earlier drawing never mix in.
    Recorder draw() {
        Recorder recorder;
        eng::drawScene(runtime_->scene(), recorder);
        return recorder;
    }
};

TEST_F(UiDrawTest, CanvasesInSortOrderThenTreeOrderSkippingInactiveAndDisabled) {
    // B (0) comes first, then A and C, whose equal sort order leaves the tree to decide; D is
    // inactive. Inside B, the inactive Four takes its child Five with it, which would otherwise
    // show up at 14.
    load("[" + canvas("A", 2, box("One", 1)) + "," +
         canvas("B", 0,
                box("Two", 2, R"(, "children": [)" + box("Three", 3) + "]") + "," +
                    box("Four", 4, R"(, "active": false, "children": [)" + box("Five", 10) + "]") + "," +
                    box("Six", 6)) +
         "," + canvas("C", 2, box("Seven", 7)) + "," + canvas("D", 1, box("Eight", 8), false) + "]");
    // Here the component is switched off and not the object: Six stays active but has nothing to
    // draw.
    component<eng::Image>("B/Six").setEnabled(false);
    // Three sits at 3 inside Two at 2.
    EXPECT_EQ(draw().centresX(), (std::vector<long>{2, 5, 1, 7}));
}

TEST_F(UiDrawTest, FillAndMirroringShapeTheDrawnRectangle) {
    constexpr auto kUp = eng::FillMethod::Vertical;
    struct Case {
        const char* what;
        float mirror;  // x scale of the parent
        std::string image;
        Recorder::Call::Kind kind;
        Rect rect;
        float fill;
        eng::FillMethod method = eng::FillMethod::Horizontal;
    };
    // Unmirrored, the bar covers x 0 to 200 and y 30 to 70. A plain quarter keeps x 0 to 50,
    // centre 25; a vertical quarter keeps y 30 to 40, centre 35, and three quarters keep y 30 to
    // 60, centre 45. Mirrored, the bar covers -200 to 0, so the kept end, still the one next to x
    // 0, is now on the right. Sprites arrive with their whole rectangle and the fill beside it,
    // for the renderer to apply.
    const Case cases[] = {
        {"a part filled",
         1,
         R"("sprite": "Art/box.svg", "fillAmount": 0.25)",
         Recorder::Call::Sprite,
         {100, 50, 200, 40},
         0.25f},
        {"fill above one is whole",
         1,
         R"("sprite": "Art/box.svg", "fillAmount": 1.7)",
         Recorder::Call::Sprite,
         {100, 50, 200, 40},
         1},
        {"mirrored: negative width",
         -1,
         R"("sprite": "Art/box.svg", "fillAmount": 0.25)",
         Recorder::Call::Sprite,
         {-100, 50, -200, 40},
         0.25f},
        {"a plain rectangle keeps its left part",
         1,
         R"("fillAmount": 0.25)",
         Recorder::Call::Plain,
         {25, 50, 50, 40},
         1},
        {"mirrored plain rectangle keeps its right part",
         -1,
         R"("fillAmount": 0.25)",
         Recorder::Call::Plain,
         {-25, 50, 50, 40},
         1},
        {"a vertical fill goes to the renderer whole",
         1,
         R"("sprite": "Art/box.svg", "fillAmount": 0.25, "fillMethod": "vertical")",
         Recorder::Call::Sprite,
         {100, 50, 200, 40},
         0.25f,
         kUp},
        {"a vertical plain rectangle keeps its bottom part",
         1,
         R"("fillAmount": 0.25, "fillMethod": "vertical")",
         Recorder::Call::Plain,
         {100, 35, 200, 10},
         1},
        {"mirrored, a vertical plain rectangle still keeps its bottom",
         -1,
         R"("fillAmount": 0.75, "fillMethod": "vertical")",
         Recorder::Call::Plain,
         {-100, 45, 200, 30},
         1},
    };
    for (const auto& c : cases) {
        // A new runtime for each case keeps the previous scene from affecting this one.
        makeRuntime();
        load(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
                  {"name": "Flip", "scale": [)" +
             std::to_string(c.mirror) + R"(, 1], "children": [
                    {"name": "Bar", "position": [100, 50], "size": [200, 40], "components": [{"type": "Image", )" +
             c.image + "}]}]}]}]");
        const Recorder recorder = draw();
        // ASSERT leaves the test, which matters because calls[0] below would be out of range on an
        // empty recording.
        ASSERT_EQ(recorder.calls.size(), 1u) << c.what;
        EXPECT_EQ(recorder.calls[0].kind, c.kind) << c.what;
        expectRect(recorder.calls[0].rect, c.rect, c.what);
        EXPECT_FLOAT_EQ(recorder.calls[0].fill, c.fill) << c.what;
        // A plain rectangle carries no fill method, so comparing it would only test the recorder's
        // default.
        if (c.kind == Recorder::Call::Sprite) {
            EXPECT_EQ(recorder.calls[0].fillMethod, c.method) << c.what;
        }
    }
}

TEST_F(UiDrawTest, AFillMethodIsHorizontalOrVerticalAndNothingElse) {
    struct Case {
        std::string value;
        const char* error;  // empty: it loads
    };
    // The values are raw JSON, which is why the strings bring their own quotes. The last two rows
    // fail differently: a string that is not a known method, and a number where a string belongs.
    const Case cases[] = {
        {R"("vertical")", ""},
        {R"("horizontal")", ""},
        {R"("radial")", "unknown fill method 'radial' (horizontal or vertical)"},
        {"1", "\"horizontal\" or \"vertical\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        makeRuntime();
        const std::string error =
            tryLoad(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}],
                  "children": [{"name": "Bar", "size": [10, 10], "components": [{"type": "Image", "fillMethod": )" +
                    c.value + "}]}]}]");
        if (*c.error == 0) {
            EXPECT_EQ(error, "");
            continue;
        }
        // The message is searched for its parts and not compared whole, so its wording can change
        // as long as the reason, the object's path and the field stay in it.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("C/Bar"), std::string::npos) << "names the object: " << error;
        EXPECT_NE(error.find("fillMethod"), std::string::npos) << "names the field: " << error;
    }
}

TEST_F(UiDrawTest, EmptyFillDrawsNothing) {
    load("[" + canvas("C", 0, box("Bar", 0)) + "]");
    // A fill below zero counts as empty: the walk makes no call at all, rather than one with a
    // zero or negative width.
    component<eng::Image>("C/Bar").setFillAmount(-0.5f);
    EXPECT_TRUE(draw().calls.empty());
}

TEST_F(UiDrawTest, SpriteSizeWhenTheElementHasNoneAndPreservedAspect) {
    // Natural has no size and takes the sprite's own: 200 x 100 at scale 2 means the sprite is 100
    // x 50. Fitted keeps that 2:1 shape in a 200 x 200 element, so it fills the width, takes half
    // the height and stays centred.
    load(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
              {"name": "Natural", "scale": [2, 2], "components": [{"type": "Image", "sprite": "Art/box.svg"}]},
              {"name": "Fitted", "size": [200, 200], "components": [{"type": "Image", "sprite": "Art/box.svg", "preserveAspect": true}]}]}])");
    const Recorder recorder = draw();
    ASSERT_EQ(recorder.calls.size(), 2u);
    expectRect(recorder.calls[0].rect, {0, 0, 200, 100}, "natural size, scaled");
    expectRect(recorder.calls[1].rect, {0, 0, 200, 100}, "fitted inside the element");
}

TEST_F(UiDrawTest, GroupsMultiplyAlphaDownTheirSubtree) {
    load(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
              {"name": "Outer", "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [
                {"name": "Inner", "components": [{"type": "CanvasGroup", "alpha": 0.5}], "children": [
                  {"name": "Img", "size": [10, 10], "components": [{"type": "Image", "color": [255, 0, 0, 0.8]}]},
                  {"name": "Txt", "size": [10, 10], "components": [{"type": "Text", "text": "x"}]}]}]},
              {"name": "Outside", "size": [10, 10], "components": [{"type": "Image"}]}]}])");
    const Recorder recorder = draw();
    ASSERT_EQ(recorder.calls.size(), 3u);
    // The two groups give 0.5 times 0.5, and the image's own 0.8 brings that to 0.2. The text has
    // just the groups' 0.25, and Outside, a sibling of Outer, keeps 1. Red stays at 255, so groups
    // touch the alpha and not the colour.
    EXPECT_NEAR(recorder.calls[0].color.a, 0.2, 1e-6);
    EXPECT_EQ(recorder.calls[0].color.r, 255);
    EXPECT_NEAR(recorder.calls[1].color.a, 0.25, 1e-6);
    EXPECT_NEAR(recorder.calls[2].color.a, 1, 1e-6);
}

TEST_F(UiDrawTest, TextScalesWithItsElementAndReadsUnmirrored) {
    // The parent's -2 moves the centre from 50 to -100 and doubles the width, but the width stays
    // positive, unlike a mirrored sprite's, or the name would read backwards. The font grows with
    // the scale from 30 to 60, and left alignment stays left.
    load(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
              {"name": "Flip", "scale": [-2, 2], "children": [
                {"name": "Name", "position": [50, 0], "size": [100, 20],
                 "components": [{"type": "Text", "text": "Duke", "fontSize": 30, "alignment": "left"}]}]}]}])");
    const Recorder recorder = draw();
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].text, "Duke");
    EXPECT_FLOAT_EQ(recorder.calls[0].fontSize, 60);
    EXPECT_EQ(recorder.calls[0].align, eng::TextAlign::Left);
    expectRect(recorder.calls[0].rect, {-100, 0, 200, 40}, "text");
}

TEST_F(UiDrawTest, ParticlesAreDrawnAtTheirObjectsPlaceInTheTree) {
    // With speed 0 the three particles stay on their object's position, so their places are known
    // exactly. They are expected between Before and After, which rules out a separate pass for
    // particles before or after the other elements.
    load(R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
              {"name": "Before", "position": [-500, 0], "size": [10, 10], "components": [{"type": "Image"}]},
              {"name": "Dust", "position": [300, 100],
               "components": [{"type": "ParticleEffect", "count": 3, "speed": 0, "size": 8, "playOnAwake": true,
                               "color": [200, 180, 120, 0.5]}]},
              {"name": "After", "position": [500, 0], "size": [10, 10], "components": [{"type": "Image"}]}]}])");
    const Recorder recorder = draw();
    ASSERT_EQ(recorder.calls.size(), 5u);
    EXPECT_EQ(recorder.centresX(), (std::vector<long>{-500, 300, 300, 300, 500}));
    expectRect(recorder.calls[1].rect, {300, 100, 8, 8}, "particle");
    EXPECT_NEAR(recorder.calls[1].color.a, 0.5, 1e-6);
}

// textComponent names the Text by its path from the root of the scene. The field has no Image, so
// what gets drawn is its text and, at times, the caret.
const char* kField =
    R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
  {"name": "Field", "size": [400, 80], "components": [{"type": "InputField", "text": "abc", "textComponent": "C/Field/Shown"}],
   "children": [{"name": "Shown", "size": [400, 80], "components": [{"type": "Text", "fontSize": 40}]}]}]}])";

TEST_F(UiDrawTest, CaretBlinksAfterTheTextOfTheSelectedField) {
    load(kField);
    struct Case {
        const char* what;
        bool selected;
        double at;  // game time of the drawing
        bool caret;
    };
    const Case cases[] = {
        {"selected, blink on", true, 0.1, true},
        {"selected, blink off", true, 0.7, false},
        {"selected, on again", true, 1.2, true},
        {"not selected", false, 0.1, false},
    };
    double now = 0;
    for (const auto& c : cases) {
        // An empty Ref clears the selection.
        ui().setSelected(c.selected ? object("C/Field").ref() : eng::Ref<eng::SceneObject>());
        frame(c.at - now);
        now = c.at;
        const Recorder recorder = draw();
        // The text is the first call; a caret comes after it and makes two.
        ASSERT_EQ(recorder.calls.size(), c.caret ? 2u : 1u) << c.what;
        EXPECT_EQ(recorder.calls[0].text, "abc") << c.what;
        if (!c.caret) continue;
        const auto& caret = recorder.calls[1];
        EXPECT_EQ(caret.kind, Recorder::Call::Plain) << c.what;
        // The place is bounded and not pinned: right of the field's middle and left of its right
        // edge at 200. The height equals the font size.
        EXPECT_GT(caret.rect.cx, 0) << c.what;
        EXPECT_LT(caret.rect.cx, 200) << c.what;
        EXPECT_FLOAT_EQ(caret.rect.h, 40) << c.what;
    }
}

}  // namespace

namespace {

// A button at (200, 100), 200 x 100, with an icon 50 to its right; a locked one below it.
const char* kButtons =
    R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "position": [200, 100], "size": [200, 100],
     "components": [{"type": "Image", "color": [255, 200, 100]},
                    {"type": "Button", "pressedColor": [128, 128, 128, 1], "pressedScale": 0.5,
                     "highlightedScale": 1.5}],
     "children": [{"name": "Icon", "position": [50, 0], "size": [20, 20], "components": [{"type": "Image"}]}]},
    {"name": "Locked", "position": [200, -200], "size": [200, 100],
     "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]}]}])";

}  // namespace

// Through the real input path: the look follows the state, for everything drawn in the button.
TEST_F(UiDrawTest, AButtonsStateTintsAndScalesEverythingDrawnInIt) {
    load(kButtons);
    struct Case {
        const char* what;
        Rect face, icon;
        Color faceColor, iconColor;
    };
    // Calls come in tree order: the button's face, its icon, the locked button. Of the colours,
    // the face's red and green and the icon's blue are compared, so the other channels in the
    // cases below can stay at any value.
    auto check = [&](const Case& c) {
        const Recorder recorder = draw();
        ASSERT_EQ(recorder.calls.size(), 3u) << c.what;
        expectRect(recorder.calls[0].rect, c.face, std::string(c.what) + ": face");
        expectRect(recorder.calls[1].rect, c.icon, std::string(c.what) + ": icon");
        EXPECT_NEAR(recorder.calls[0].color.r, c.faceColor.r, 0.01) << c.what;
        EXPECT_NEAR(recorder.calls[0].color.g, c.faceColor.g, 0.01) << c.what;
        EXPECT_NEAR(recorder.calls[1].color.b, c.iconColor.b, 0.01) << c.what;
        // The scene gives Locked no colour for this state, so the 0.5 is the button's default.
        EXPECT_NEAR(recorder.calls[2].color.a, 0.5, 0.01) << c.what << ": the locked one is dimmed";
    };
    check({"at rest", {200, 100, 200, 100}, {250, 100, 20, 20}, {255, 200}, {255, 255, 255}});
    // Pointer positions use the same canvas units as the recorded rectangles. The press is only
    // queued here; the frame turns it into a button state.
    input().pointerDown({200, 100});
    frame();
    // The tint multiplies: 200 times 128 / 255 is 100.39. Scaling works about the button's centre,
    // so the icon's offset shrinks with its size, from 50 to 25, which puts it at 225.
    check({"held", {200, 100, 100, 50}, {225, 100, 10, 10}, {128, 100.39f}, {0, 0, 128}});
    input().pointerUp({200, 100});
    // The move is needed: a release alone leaves the button at rest, as after a touch, and no
    // highlight would show.
    input().pointerMove({150, 100});
    frame();
    // At scale 1.5 the icon's offset becomes 75. The scene sets no highlight colour, so 245 is the
    // default tint, and 200 times 245 / 255 is 192.16.
    check({"under the mouse", {200, 100, 300, 150}, {275, 100, 30, 30}, {245, 192.16f}, {0, 0, 245}});
}
