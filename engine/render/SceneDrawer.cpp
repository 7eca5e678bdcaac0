#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/fx/CanvasGroup.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/PlatformOverlays.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

constexpr double kCaretBlinkPeriod = 1.0;
constexpr float kCaretWidth = 3;

Color faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

Rect unmirrored(Rect rect) {
    rect.w = std::fabs(rect.w);
    rect.h = std::fabs(rect.h);
    return rect;
}

// The left part (in the element's own frame) of a rectangle; a mirrored one keeps its right part.
Rect filledPart(Rect rect, float fill) {
    const float kept = rect.w * fill;
    rect.cx += (kept - rect.w) / 2;
    rect.w = kept;
    return rect;
}

class Walk {
public:
    Walk(Renderer& renderer, const UiSystem* ui, double now) : renderer_(renderer), ui_(ui), now_(now) {}

    void object(const SceneObject& o, float parentAlpha) {
        if (!o.activeSelf()) return;
        float alpha = parentAlpha;
        if (const auto* group = o.getComponent<CanvasGroup>(); group && group->enabled())
            alpha *= std::clamp(group->alpha(), 0.0f, 1.0f);
        for (const auto& c : o.components()) component(*c, alpha);
        for (const auto& child : o.children()) object(*child, alpha);
        if (const auto* field = o.getComponent<InputField>()) caret(*field, alpha);
    }

private:
    void component(const Component& c, float alpha) {
        if (!c.alive() || !c.enabled()) return;
        if (const auto* image = dynamic_cast<const Image*>(&c)) return draw(*image, alpha);
        if (const auto* text = dynamic_cast<const Text*>(&c)) return draw(*text, alpha);
        if (const auto* effect = dynamic_cast<const ParticleEffect*>(&c)) return draw(*effect, alpha);
    }

    void draw(const Image& image, float alpha) {
        const float fill = std::clamp(image.fillAmount(), 0.0f, 1.0f);
        const Color color = faded(image.color(), alpha);
        if (fill <= 0 || color.a <= 0) return;
        if (image.sprite()) {
            renderer_.sprite({image.sprite(), image.spriteRect(), color, fill});
            return;
        }
        renderer_.rect(unmirrored(filledPart(image.referenceRect(), fill)), color);
    }

    void draw(const Text& text, float alpha) {
        const Color color = faded(text.color(), alpha);
        if (text.text().empty() || color.a <= 0) return;
        renderer_.text({text.text(), text.referenceFontSize(), unmirrored(text.referenceRect()), color,
                        text.alignment(), text.bold()});
    }

    void draw(const ParticleEffect& effect, float alpha) {
        const Vec3 at = effect.object().transform().position();
        const Vec2 centre{at.x * kReferenceUnitsPerWorldUnit, at.y * kReferenceUnitsPerWorldUnit};
        for (const auto& p : effect.particles()) {
            const Rect rect{centre.x + p.offset.x, centre.y + p.offset.y, p.size, p.size};
            const Color color = faded(effect.color(), alpha * p.alpha);
            if (effect.sprite())
                renderer_.sprite({effect.sprite(), rect, color, 1});
            else
                renderer_.rect(rect, color);
        }
    }

    // Blinks at the end of the shown text while the field is selected.
    void caret(const InputField& field, float alpha) {
        if (!ui_ || !field.enabled() || ui_->currentSelected().get() != &field.object()) return;
        if (std::fmod(now_, kCaretBlinkPeriod) >= kCaretBlinkPeriod / 2) return;
        const Text* shown = field.shownText();
        if (!shown || !shown->object().activeInHierarchy()) return;
        const Rect box = unmirrored(shown->referenceRect());
        const float size = shown->referenceFontSize();
        const float width = renderer_.textWidth(field.text(), size, shown->bold());
        float x = box.cx + width / 2;
        if (shown->alignment() == TextAlign::Left) x = box.cx - box.w / 2 + width;
        if (shown->alignment() == TextAlign::Right) x = box.cx + box.w / 2;
        renderer_.rect({x + kCaretWidth, box.cy, kCaretWidth, size}, faded(shown->color(), alpha));
    }

    Renderer& renderer_;
    const UiSystem* ui_;
    double now_;
};

}  // namespace

void drawScene(Scene& scene, Renderer& renderer) {
    Runtime& runtime = scene.runtime();
    Walk walk(renderer, runtime.system<UiSystem>(), runtime.clock().now);
    for (const Canvas* canvas : Canvas::inDrawOrder(scene)) walk.object(canvas->object(), 1);
    drawPlatformOverlays(runtime.system<AdsSystem>(), runtime.system<AndroidSystem>(), runtime.clock().now,
                         renderer);
}

}  // namespace eng
