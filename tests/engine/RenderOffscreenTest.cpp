/*
 * Draws a real scene through SDL into an offscreen picture and reads the pixels back. The fixture
 * starts SDL, writes two sprites and a scene file, loads the scene, and then builds the target and
 * the renderer that draws into it. Tests call draw() and then look at pixels, either directly or
 * through helpers that take reference units; the width test only measures text. SDL, the target
 * and the renderer have to be taken down in the reverse of the order they were made.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "RendererMetrics.h"
#include "ScratchFolder.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace {

// Colours are 0xRRGGBB with the top byte zero, the form in which they are compared with the pixels
// read back.
constexpr Uint32 kBlack = 0x000000, kBlue = 0x0000FF, kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

std::string svg(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)" + body +
           "</svg>";
}

// A 960 x 720 picture: the reference area is drawn at half size between bars of 90 pixels.
class RenderOffscreenTest : public CoreFixture {
protected:
    void SetUp() override {
        // SDL picks its video driver during SDL_Init, so the variable has to be set before it. The
        // final 1 overrides a value already in the environment.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        CoreFixture::SetUp();
        eng::registerUi(runtime_->registry(), runtime_->systems(), runtime_->scene());
        write("Art/white.svg", svg(R"(<rect width="100" height="50" fill="#ffffff"/>)"));
        write("Art/flag.svg", svg(R"(<rect width="50" height="50" fill="#ff0000"/>)"
                                  R"(<rect x="50" width="50" height="50" fill="#00ff00"/>)"));
        // Below the canvas, positions and sizes are in reference units. Fitted starts with an
        // empty text, so it adds nothing to the picture until a test gives it letters.
        write("Scenes/test.scene.json", R"({"objects": [
            {"name": "Canvas", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
                {"name": "Background", "size": [1920, 1080], "components": [{"type": "Image", "color": [0, 0, 255]}]},
                {"name": "Tinted", "position": [-500, 0], "size": [200, 100],
                 "components": [{"type": "Image", "sprite": "Art/white.svg", "color": [255, 0, 0]}]},
                {"name": "Flag", "position": [0, 0], "size": [200, 100],
                 "components": [{"type": "Image", "sprite": "Art/flag.svg"}]},
                {"name": "Mirrored", "position": [500, 0], "scale": [-1, 1], "size": [200, 100],
                 "components": [{"type": "Image", "sprite": "Art/flag.svg"}]},
                {"name": "Bar", "position": [0, -300], "size": [400, 100],
                 "components": [{"type": "Image", "sprite": "Art/white.svg", "fillAmount": 0.5}]},
                {"name": "Rising", "position": [-800, -300], "scale": [-1, 1], "size": [200, 200],
                 "components": [{"type": "Image", "sprite": "Art/flag.svg", "fillAmount": 0.25,
                                 "fillMethod": "vertical"}]},
                {"name": "Label", "position": [0, 300], "size": [800, 200],
                 "components": [{"type": "Text", "text": "HELLO", "fontSize": 120, "color": [0, 255, 0]}]},
                {"name": "Fitted", "position": [0, -450], "size": [400, 80],
                 "components": [{"type": "Text", "text": "", "fontSize": 60, "color": [0, 255, 0], "bold": true,
                                 "bestFit": true, "minFontSize": 24, "singleLine": true}]}]}]})");
        ASSERT_EQ(runtime_->loadScene("Scenes/test.scene.json").error(), "");
        auto target = eng::OffscreenTarget::create(960, 720);
        ASSERT_TRUE(target) << target.error();
        target_ = std::move(target.value());
        // The renderer draws through the SDL renderer that the target hands out, so the target has
        // to exist first.
        renderer_ = std::make_unique<eng::SdlRenderer>(target_->renderer(), runtime_->log());
    }

    void TearDown() override {
        // Both are released by hand because the fixture's members are destroyed only after
        // TearDown, which would be after SDL_Quit. The renderer goes first, as it uses the
        // target's SDL renderer.
        renderer_.reset();
        target_.reset();
        CoreFixture::TearDown();
        SDL_Quit();
    }

    void draw() {
        renderer_->beginFrame();
        eng::drawScene(scene(), *renderer_);
        renderer_->endFrame();
    }

    // The pixel at a point in reference units.
    Uint32 at(float x, float y) const {
        // At half scale with a top bar of 90, (-500, 0) becomes x = (960 - 500) / 2 = 230 and y =
        // 90 + 540 / 2 = 360.
        const eng::Vec2 p = renderer_->letterbox().toPixel({x, y});
        return target_->pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    int countInRect(Uint32 colour, float cx, float cy, float w, float h) const {
        int found = 0;
        // A step of 2 reference units is one pixel at half scale, so each pixel is looked at about
        // once. The right and top edges are left out.
        for (float x = cx - w / 2; x < cx + w / 2; x += 2)
            for (float y = cy - h / 2; y < cy + h / 2; y += 2) found += at(x, y) == colour;
        return found;
    }

    // Pixels that took some of the text's green over the blue background.
    int countGreenish(float left, float right, float bottom, float top) const {
        int found = 0;
        // Steps of 1 unit are half a pixel, so one pixel is counted about four times. The result
        // is a number of samples, not of pixels.
        for (float x = left; x < right; x += 1)
            for (float y = bottom; y < top; y += 1) {
                const Uint32 c = at(x, y);
                // Blurred glyph edges mix green with the blue behind them, so an exact match with
                // the text colour would miss them. Plain blue, black, red and white do not count,
                // as their green is never above their blue.
                found += ((c >> 8) & 0xFF) > (c & 0xFF);
            }
        return found;
    }

    std::unique_ptr<eng::OffscreenTarget> target_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

TEST_F(RenderOffscreenTest, TheSceneIsDrawnLetterboxedWithTintFillMirrorAndText) {
    draw();
    struct Case {
        const char* name;
        int x, y;  // pixels
        Uint32 colour;
    };
    const std::vector<Case> pixels{
        {"bar above", 480, 40, kBlack},
        {"bar below", 480, 700, kBlack},
        {"background", 40, 360, kBlue},
    };
    for (const auto& c : pixels) EXPECT_EQ(target_->pixel(c.x, c.y), c.colour) << c.name;

    struct Point {
        const char* name;
        float x, y;  // reference units
        Uint32 colour;
    };
    // The flag is red on its left and green on its right, so a mirrored one shows green first. The
    // bar spans x -200..200 and is half filled, so it ends at 0 and the background shows beyond.
    // The rising flag spans y -400..-200, and its bottom quarter ends at -350: -380 is inside it,
    // -340 is not.
    const std::vector<Point> points{
        {"white sprite tinted red", -500, 0, kRed},
        {"flag, left half", -50, 0, kRed},
        {"flag, right half", 50, 0, kGreen},
        {"mirrored flag, left half", 450, 0, kGreen},
        {"mirrored flag, right half", 550, 0, kRed},
        {"filled half of the bar", -100, -300, kWhite},
        {"empty half of the bar", 100, -300, kBlue},
        {"just outside the bar", -220, -300, kBlue},
        {"risen quarter, mirrored flag's left", -850, -380, kGreen},
        {"risen quarter, mirrored flag's right", -750, -380, kRed},
        {"above the risen quarter", -850, -340, kBlue},
        {"above the risen quarter, right", -750, -250, kBlue},
    };
    for (const auto& p : points) EXPECT_EQ(at(p.x, p.y), p.colour) << p.name;

    EXPECT_GT(countInRect(kGreen, 0, 300, 800, 200), 200) << "the text's glyphs";
    // The label's box covers y 200..400, and this strip covers 420..480.
    EXPECT_EQ(countInRect(kGreen, 0, 450, 800, 60), 0) << "nothing of the text far above its line";
}

TEST_F(RenderOffscreenTest, TheScreenshotIsAPngOfWhatWasDrawn) {
    draw();
    const ScratchFolder folder("render-test");
    const std::string file = (folder.path() / "shot.png").string();
    ASSERT_EQ(renderer_->saveScreenshot(file).error(), "");

    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A loaded PNG may have three or four bytes per pixel. Converting it gives four bytes each,
    // which the lookup below relies on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->w, 960);
    EXPECT_EQ(rgb->h, 720);
    auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than the width needs, so the row offset is
        // added in bytes before the cast to 32-bit pixels. The mask drops the unused top byte.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch)[x] &
               0xFFFFFF;
    };
    EXPECT_EQ(pixel(480, 40), kBlack);
    EXPECT_EQ(pixel(40, 360), kBlue);
    EXPECT_EQ(pixel(230, 360), kRed);  // the tinted sprite at x = -500
    SDL_FreeSurface(rgb);
}

}  // namespace

// The caret is placed by the measured width: wider letters measure wider, and the width scales
// with the font size rather than with the number of bytes.
TEST_F(RenderOffscreenTest, TextWidthIsMeasuredWithTheFont) {
    const float narrow = renderer_->textWidth("iiii", 60, false);
    const float wide = renderer_->textWidth("WWWW", 60, false);
    EXPECT_GT(narrow, 0);
    // Both strings have four letters, so a width taken from the letter count alone would make them
    // equal and fail here.
    EXPECT_GT(wide, narrow * 2);
    EXPECT_NEAR(renderer_->textWidth("WWWW", 120, false), wide * 2, wide * 0.1f);
    EXPECT_NEAR(renderer_->textWidth("éé", 60, false), renderer_->textWidth("ee", 60, false),
                renderer_->textWidth("ee", 60, false) * 0.2f)
        << "two characters, though four bytes";
}

// Wide letters in a one-line box 400 x 80 (sizes 60 down to 24), drawn with the real font: the
// short ones keep their size, longer ones shrink, the longest are cut, and nothing is drawn
// outside the box.
TEST_F(RenderOffscreenTest, BestFitTextStaysInsideItsBoxAtOrAboveItsMinimumSize) {
    // This is a reference to the component in the loaded scene, so setText() below changes what
    // the next draw() shows.
    auto& label = *scene().find("Canvas/Fitted")->getComponent<eng::Text>();
    // The metrics are bold because the label is bold in the scene file; regular widths would
    // describe a different text from the one drawn.
    const RendererMetrics metrics(*renderer_, true);
    for (const size_t length : {1, 5, 9, 14, 20, 40}) {
        label.setText(std::string(length, 'W'));
        draw();
        const eng::TextLayout& layout = label.fitted(metrics);
        const std::string what = std::to_string(length) + " letters";
        EXPECT_GE(layout.fontSize, 24) << what;
        EXPECT_LE(layout.fontSize, 60) << what;
        ASSERT_EQ(layout.lines.size(), 1u) << what;
        // The laid-out line is measured, not the label's text, because the longest texts are cut
        // to fit.
        EXPECT_LE(renderer_->textWidth(layout.lines[0], layout.fontSize, true), 400) << what;
        // Up to 5 letters must keep 60, and 20 or more must be at the minimum of 24. For 9 and 14
        // letters the size is compared with itself, so only the bounds of 24 and 60 above apply to
        // them.
        const float expected = length <= 5 ? 60.0f : length >= 20 ? 24.0f : layout.fontSize;
        EXPECT_FLOAT_EQ(layout.fontSize, expected) << what;
        EXPECT_GT(countGreenish(-200, 200, -490, -410), 50) << what << ": drawn";
        // The box covers x -200..200 and y -490..-410. The strips around it begin 2 units away,
        // one pixel at this scale, so a sample that falls on the box's own edge pixel is not taken
        // for spilled text.
        EXPECT_EQ(countGreenish(-260, -202, -500, -400) + countGreenish(202, 260, -500, -400), 0)
            << what << ": nothing beside the box";
        EXPECT_EQ(countGreenish(-260, 260, -540, -492) + countGreenish(-260, 260, -408, -360), 0)
            << what << ": nothing above or below it";
    }
}
