#include "engine/render/SceneDrawer.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/render/PlatformOverlays.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

// Passes what drawables draw on to the renderer as it comes.
class ToRenderer final : public DrawSink {
public:
    explicit ToRenderer(Renderer& renderer) : renderer_(renderer) {}
    void sprite(const SpriteDraw& draw) override { renderer_.sprite(draw); }
    void text(const TextDraw& draw) override { renderer_.text(draw); }
    void rect(const RectDraw& draw) override {
        if (draw.radius > 0)
            renderer_.roundedRect(draw.rect, draw.radius, draw.color);
        else
            renderer_.rect(draw.rect, draw.color);
    }

private:
    Renderer& renderer_;
};

// Depth first in tree order: an object's drawables, then its children, then what its drawables
// draw over the children. Fades multiply down the tree.
class Walk {
public:
    Walk(Renderer& renderer, DrawFrame frame) : sink_(renderer), frame_(std::move(frame)) {}

    void object(const SceneObject& o, float parentAlpha) {
        if (!o.activeSelf()) return;
        const std::vector<const Drawable*> drawables = drawablesOf(o);
        float alpha = parentAlpha;
        for (const Drawable* d : drawables) alpha *= std::clamp(d->subtreeAlpha(), 0.0f, 1.0f);
        frame_.alpha = alpha;
        for (const Drawable* d : drawables) d->draw(frame_, sink_);
        for (const auto& child : o.children()) object(*child, alpha);
        frame_.alpha = alpha;
        for (const Drawable* d : drawables) d->drawOver(frame_, sink_);
    }

private:
    static std::vector<const Drawable*> drawablesOf(const SceneObject& o) {
        std::vector<const Drawable*> found;
        for (const auto& c : o.components())
            if (const Drawable* d = c->drawable(); d && c->alive() && c->enabled()) found.push_back(d);
        return found;
    }

    ToRenderer sink_;
    DrawFrame frame_;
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
    Walk walk(renderer, frame);
    for (const Canvas* canvas : Canvas::inDrawOrder(scene)) walk.object(canvas->object(), 1);
    ToRenderer sink(renderer);
    overlays.draw(frame, sink);
}

}  // namespace eng
