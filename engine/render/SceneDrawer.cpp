#include "engine/render/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"
#include "engine/render/PlatformOverlays.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

// What the objects above pass down beyond the fade: the tints of the buttons a drawable sits in,
// multiplied, and their scales about their centres, as k * p + offset (reference units).
struct Look {
    Color tint{255, 255, 255, 1};
    float k = 1;
    Vec2 offset;
    // Left for right about the screen's centre (a mirrored canvas).
    bool mirrored = false;

    Color color(Color c) const {
        return {c.r * tint.r / 255, c.g * tint.g / 255, c.b * tint.b / 255, c.a * tint.a};
    }
    Rect place(Rect r) const {
        const Rect placed{r.cx * k + offset.x, r.cy * k + offset.y, r.w * k, r.h * k};
        return mirrored ? Rect{-placed.cx, placed.cy, -placed.w, placed.h} : placed;
    }
    // Texts move to their mirrored place but read as ever.
    TextDraw placeText(TextDraw shown) const {
        shown.rect = place(shown.rect);
        shown.rect.w = std::fabs(shown.rect.w);
        if (mirrored && shown.align != TextAlign::Center)
            shown.align = shown.align == TextAlign::Left ? TextAlign::Right : TextAlign::Left;
        return shown;
    }

    // The inner look goes first (about its centre as drawn before this one), then this one.
    Look through(const SubtreeLook& inner) const {
        Look out;
        out.tint = color(inner.tint);
        out.tint.a = tint.a * inner.tint.a;
        const float s = inner.scale;
        out.offset = {offset.x + k * inner.centre.x * (1 - s), offset.y + k * inner.centre.y * (1 - s)};
        out.k = k * s;
        out.mirrored = mirrored;
        return out;
    }
};

// Passes what drawables draw on to the renderer, in the look of the subtree being drawn.
class ToRenderer final : public DrawSink {
public:
    explicit ToRenderer(Renderer& renderer) : renderer_(renderer) {}
    void sprite(const SpriteDraw& draw) override {
        renderer_.sprite(
            {draw.sprite, look_.place(draw.rect), look_.color(draw.color), draw.fill, draw.fillMethod});
    }
    void text(const TextDraw& draw) override {
        TextDraw shown = look_.placeText(draw);
        shown.fontSize = draw.fontSize * look_.k;
        shown.color = look_.color(draw.color);
        renderer_.text(shown);
    }
    void rect(const RectDraw& draw) override {
        Rect placed = look_.place(draw.rect);
        placed.w = std::fabs(placed.w);
        if (draw.radius > 0)
            renderer_.roundedRect(placed, draw.radius * look_.k, look_.color(draw.color));
        else
            renderer_.rect(placed, look_.color(draw.color));
    }

    Look look_;

private:
    Renderer& renderer_;
};

// Depth first in tree order: an object's drawables, then its children, then what its drawables
// draw over the children. Fades, tints and scales carry down the tree.
class Walk {
public:
    Walk(Renderer& renderer, DrawFrame frame) : sink_(renderer), frame_(std::move(frame)) {}

    void object(const SceneObject& o, float parentAlpha, bool mirrored) {
        sink_.look_.mirrored = mirrored;
        object(o, parentAlpha);
        sink_.look_.mirrored = false;
    }

    void object(const SceneObject& o, float parentAlpha) {
        if (!o.activeSelf()) return;
        // This object's drawables sit at the end of one list shared down the walk, so that no
        // object needs a list of its own at every frame; children add theirs after them.
        const size_t first = drawables_.size();
        for (const auto& c : o.components())
            if (const Drawable* d = c->drawable(); d && c->alive() && c->enabled()) drawables_.push_back(d);
        const size_t last = drawables_.size();
        const Look parentLook = sink_.look_;
        float alpha = parentAlpha;
        for (size_t i = first; i < last; ++i) {
            alpha *= std::clamp(drawables_[i]->subtreeAlpha(), 0.0f, 1.0f);
            sink_.look_ = sink_.look_.through(drawables_[i]->subtreeLook());
        }
        frame_.alpha = alpha;
        for (size_t i = first; i < last; ++i) drawables_[i]->drawUnder(frame_, sink_);
        for (size_t i = first; i < last; ++i) drawables_[i]->draw(frame_, sink_);
        for (const auto& child : o.children()) object(*child, alpha);
        frame_.alpha = alpha;
        for (size_t i = first; i < last; ++i) drawables_[i]->drawOver(frame_, sink_);
        drawables_.resize(first);
        sink_.look_ = parentLook;
    }

private:
    ToRenderer sink_;
    DrawFrame frame_;
    std::vector<const Drawable*> drawables_;
};

}  // namespace

void drawScene(Scene& scene, Renderer& renderer) {
    const Services& services = scene.services();
    const UiSystem* ui = services.systems.find<UiSystem>();
    DrawFrame frame;
    frame.now = services.clock.now;
    frame.selected = ui ? ui->currentSelected().get() : nullptr;
    frame.textWidth = [&renderer](const std::string& text, float fontSize, bool bold) {
        return renderer.textWidth(text, fontSize, bold);
    };
    const PlatformOverlays overlays(services.systems);
    frame.lineHeight = [&renderer](float fontSize, bool bold) { return renderer.lineHeight(fontSize, bold); };
    Walk walk(renderer, frame);
    for (const Canvas* canvas : Canvas::inDrawOrder(scene))
        walk.object(canvas->object(), 1, canvas->drawnMirrored());
    ToRenderer sink(renderer);
    services.systems.each([&](const System& system) {
        if (const Drawable* shown = system.overlay()) shown->draw(frame, sink);
    });
    overlays.draw(frame, sink);
}

}  // namespace eng
