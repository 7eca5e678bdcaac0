/*
 * Draws a scene by walking the tree under its canvases, lowest canvas first. An object paints its
 * own components, then its children, then a caret, so later paint covers earlier. On the way down
 * a Look gathers fade, tint and scale; it is copied at each object, so siblings do not affect one
 * another. Geometry is worked out in reference units without the Look, which is applied once, just
 * before the renderer is called.
 */
#include "engine/ui/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

constexpr double kCaretBlinkPeriod = 1.0;
constexpr float kCaretWidth = 3;

// What the objects above pass down to what they hold: a group's fade, a button's tint and the
// scale of a pressed or hovered button about its centre (as k * p + offset, in reference units).
struct Look {
    float alpha = 1;
    Color tint{255, 255, 255, 1};
    float k = 1;
    Vec2 offset;

    // Red, green and blue run to 255 and alpha to 1, hence the divisions: red 200 under tint 51
    // gives 40.
    Color color(Color c) const {
        return {c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255, c.a * tint.a * alpha};
    }
    Color faded(Color c, float extraAlpha) const {
        c = color(c);
        c.a *= extraAlpha;
        return c;
    }
    // Width and height are multiplied as they are, so a negative width still tells of mirroring
    // afterwards.
    Rect place(Rect r) const { return {r.cx * k + offset.x, r.cy * k + offset.y, r.w * k, r.h * k}; }
    float size(float s) const { return s * k; }

    Look fadedBy(float groupAlpha) const {
        Look out = *this;
        // Clamped per group, so a group's alpha above 1 cannot undo the fade of one above it.
        out.alpha *= std::clamp(groupAlpha, 0.0f, 1.0f);
        return out;
    }
    // Adds a button's look inside this one, keeping the button's centre fixed. From the plain
    // look, scale 0.9 about x = 100 gives k 0.9 and offset 10: x = 100 stays at 100, and 200 goes
    // to 190.
    Look through(const ButtonLook& button, Vec2 centre) const {
        Look out = *this;
        out.tint = {tint.r * button.tint.r / 255, tint.g * button.tint.g / 255, tint.b * button.tint.b / 255,
                    tint.a * button.tint.a};
        // Inner scale first (about the centre as it is before the outer look), then this one.
        out.offset = {offset.x + k * centre.x * (1 - button.scale),
                      offset.y + k * centre.y * (1 - button.scale)};
        out.k = k * button.scale;
        return out;
    }
};

// The renderer's measures for one text's font.
class FontMetrics : public TextMetrics {
public:
    // Holds the renderer by reference, so it must not outlive it; here it is only a temporary for
    // one fitting.
    FontMetrics(Renderer& renderer, bool bold) : renderer_(renderer), bold_(bold) {}
    float lineWidth(const std::string& line, float fontSize) const override {
        return renderer_.textWidth(line, fontSize, bold_);
    }
    float lineHeight(float fontSize) const override { return renderer_.lineHeight(fontSize, bold_); }

private:
    Renderer& renderer_;
    bool bold_;
};

// Plain rectangles and text boxes need positive sides; the centre stays.
Rect unmirrored(Rect rect) {
    rect.w = std::fabs(rect.w);
    rect.h = std::fabs(rect.h);
    return rect;
}

// The left part (in the element's own frame) of a rectangle; a mirrored one keeps its right part.
Rect filledPart(Rect rect, float fill) {
    // Width -200 at fill 0.25 keeps -50 and moves the centre right by 75, so the right edge stays
    // 100 from the old centre.
    const float kept = rect.w * fill;
    rect.cx += (kept - rect.w) / 2;
    rect.w = kept;
    return rect;
}

// Carries what stays the same during one drawing, while the Look that changes from object to
// object travels as an argument.
class Walk {
public:
    Walk(Renderer& renderer, const UiSystem* ui, double now) : renderer_(renderer), ui_(ui), now_(now) {}

    void object(const SceneObject& o, const Look& parentLook) {
        // Returning here skips the whole subtree, so the object's own flag is enough below an
        // active canvas.
        if (!o.activeSelf()) return;
        const Look look = lookOf(o, parentLook);
        for (const auto& c : o.components()) component(*c, look);
        for (const auto& child : o.children()) object(*child, look);
        // Comes after the children so that a text held by the field does not cover its caret.
        if (const auto* field = o.getComponent<InputField>()) caret(*field, look);
    }

private:
    // The result applies to the object's own components as well as its children, so a button's own
    // image is tinted and scaled with its label. Disabled groups and buttons change nothing.
    static Look lookOf(const SceneObject& o, Look look) {
        if (const auto* group = o.getComponent<CanvasGroup>(); group && group->enabled())
            look = look.fadedBy(group->alpha());
        if (const auto* button = o.getComponent<Button>(); button && button->enabled()) {
            const Rect rect = button->object().transform().worldRect();
            // Taken without the outer look, as through() expects; it applies the outer scale and
            // offset itself.
            const Vec2 centre{rect.cx * kReferenceUnitsPerWorldUnit, rect.cy * kReferenceUnitsPerWorldUnit};
            look = look.through(button->look(), centre);
        }
        return look;
    }

    void component(const Component& c, const Look& look) {
        if (!c.alive() || !c.enabled()) return;
        // The first matching kind draws the component; other kinds paint nothing here.
        if (const auto* image = dynamic_cast<const Image*>(&c)) return draw(*image, look);
        if (const auto* text = dynamic_cast<const Text*>(&c)) return draw(*text, look);
        if (const auto* effect = dynamic_cast<const ParticleEffect*>(&c)) return draw(*effect, look);
    }

    void draw(const Image& image, const Look& look) {
        const float fill = std::clamp(image.fillAmount(), 0.0f, 1.0f);
        const Color color = look.color(image.color());
        if (fill <= 0 || color.a <= 0) return;
        if (image.sprite()) {
            // The renderer gets the uncut rectangle with its sign, and the fill as a separate
            // number.
            renderer_.sprite({image.sprite(), look.place(image.spriteRect()), color, fill});
            return;
        }
        // The cut must come before the sign is dropped, because the sign decides which side is
        // kept.
        renderer_.rect(unmirrored(look.place(filledPart(image.referenceRect(), fill))), color);
    }

    void draw(const Text& text, const Look& look) {
        const Color color = look.color(text.color());
        if (text.text().empty() || color.a <= 0) return;
        TextDraw draw = laidOut(text);
        draw.rect = look.place(draw.rect);
        draw.fontSize = look.size(draw.fontSize);
        // Shadow offsets and outline widths are scaled by the same look as the font, so they keep
        // their proportion when a button shrinks.
        const float scale = look.size(text.referenceScale());
        // Shadow, outline, then the text itself: the order puts the readable text on top.
        shadow(draw, text, look, scale);
        outline(draw, text, look, scale);
        draw.color = color;
        renderer_.text(draw);
    }

    // The text as the renderer gets it: best-fit texts come already broken into lines.
    TextDraw laidOut(const Text& text) const {
        // The colour is left empty, as the passes that paint the text set their own and the caret
        // reads only the layout.
        TextDraw draw{text.text(), text.referenceFontSize(), unmirrored(text.referenceRect()),
                      {},          text.alignment(),         text.bold()};
        if (!text.bestFit()) return draw;
        const TextLayout& layout = text.fitted(FontMetrics(renderer_, text.bold()));
        draw.text = layout.joined();
        draw.fontSize = layout.fontSize;
        // The lines are already broken, so the renderer must not break them again.
        draw.wrap = false;
        return draw;
    }

    // Takes its own copy of the draw, so the shift and colour do not reach the outline or the
    // text.
    void shadow(TextDraw draw, const Text& text, const Look& look, float scale) {
        const Vec2 offset = text.shadowOffset();
        draw.color = look.color(text.shadowColor());
        if ((offset.x == 0 && offset.y == 0) || draw.color.a <= 0) return;
        draw.rect.cx += offset.x * scale;
        draw.rect.cy += offset.y * scale;
        renderer_.text(draw);
    }

    // Copies of the text in the outline colour around it, under it: a thin even rim at any size.
    void outline(TextDraw draw, const Text& text, const Look& look, float scale) {
        const float width = text.outlineWidth() * scale;
        draw.color = look.color(text.outlineColor());
        if (width <= 0 || draw.color.a <= 0) return;
        const Rect centre = draw.rect;
        constexpr int kDirections = 12;
        // Twelve copies stand 30 degrees apart, placed from the saved centre so that the shifts do
        // not add up: with width 2, the first is 2 to the right and the fourth 2 up.
        for (int i = 0; i < kDirections; ++i) {
            const double angle = 2 * 3.14159265358979 * i / kDirections;
            draw.rect.cx = centre.cx + width * static_cast<float>(std::cos(angle));
            draw.rect.cy = centre.cy + width * static_cast<float>(std::sin(angle));
            renderer_.text(draw);
        }
    }

    void draw(const ParticleEffect& effect, const Look& look) {
        const Vec3 at = effect.object().transform().position();
        const Vec2 centre{at.x * kReferenceUnitsPerWorldUnit, at.y * kReferenceUnitsPerWorldUnit};
        for (const auto& p : effect.particles()) {
            // Particle offsets are added to the effect's centre in reference units before the look
            // is applied, so a scaled button moves and shrinks its particles too.
            const Rect rect = look.place({centre.x + p.offset.x, centre.y + p.offset.y, p.size, p.size});
            const Color color = look.faded(effect.color(), p.alpha);
            if (effect.sprite())
                renderer_.sprite({effect.sprite(), rect, color, 1});
            else
                renderer_.rect(rect, color);
        }
    }

    // Blinks at the end of the shown text while the field is selected.
    void caret(const InputField& field, const Look& look) {
        // Without a user-interface system nothing can be selected, so no caret is drawn.
        if (!ui_ || !field.enabled() || ui_->currentSelected().get() != &field.object()) return;
        if (std::fmod(now_, kCaretBlinkPeriod) >= kCaretBlinkPeriod / 2) return;
        const Text* shown = field.shownText();
        if (!shown || !shown->object().activeInHierarchy()) return;
        const TextDraw drawn = laidOut(*shown);
        const Rect box = drawn.rect;
        const float size = drawn.fontSize;
        // Without a line break rfind gives npos, and adding 1 wraps it to 0, so the whole text is
        // taken.
        const std::string lastLine = drawn.text.substr(drawn.text.rfind('\n') + 1);
        // Measured at the unscaled size, since place() below scales the finished caret once; using
        // the scaled size here would apply the look twice.
        const float width = renderer_.textWidth(drawn.wrap ? field.text() : lastLine, size, shown->bold());
        float x = box.cx + width / 2;
        if (shown->alignment() == TextAlign::Left) x = box.cx - box.w / 2 + width;
        if (shown->alignment() == TextAlign::Right) x = box.cx + box.w / 2;
        renderer_.rect(look.place({x + kCaretWidth, box.cy, kCaretWidth, size}), look.color(shown->color()));
    }

    Renderer& renderer_;
    // May be null; only the caret needs it.
    const UiSystem* ui_;
    double now_;
};

}  // namespace

void drawScene(Scene& scene, Renderer& renderer) {
    Runtime& runtime = scene.runtime();
    Walk walk(renderer, runtime.system<UiSystem>(), runtime.clock().now);
    // A canvas starts from a plain Look, so nothing carries over from the one before.
    for (const Canvas* canvas : Canvas::inDrawOrder(scene)) walk.object(canvas->object(), Look{});
}

}  // namespace eng
