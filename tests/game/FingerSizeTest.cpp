#include <algorithm>
#include <string>
#include <vector>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "tests/game/GameScene.h"

namespace {

// A finger needs some 7 mm: on a 720p phone (about 270 pixels an inch), 74 pixels of the window.
constexpr float kFingerPixels = 74;
constexpr int kWindowWidth = 1280, kWindowHeight = 720;

class FingerSizeTest : public GameScene {
protected:
    // Every button and field of the scene, shown or not.
    std::vector<eng::Selectable*> pressables() {
        std::vector<eng::Selectable*> out;
        const auto walk = [&](const auto& self, eng::SceneObject& object) -> void {
            if (auto* s = object.getComponent<eng::Selectable>(); s && object.tag() != "lane")
                out.push_back(s);
            for (size_t i = 0; i < object.childCount(); ++i) self(self, *object.child(i));
        };
        for (const auto& root : scene().roots()) walk(walk, *root);
        return out;
    }
    // Where a press reaches the element: its own pressable pictures and its children's, up to a
    // selectable of their own (reference units).
    static eng::Rect pressedArea(const eng::SceneObject& object, const eng::Selectable& owner) {
        eng::Rect area{};
        bool any = false;
        const auto grow = [&](const auto& self, const eng::SceneObject& o) -> void {
            if (auto* s = o.getComponent<eng::Selectable>(); s && s != &owner) return;
            for (const auto& component : o.components())
                if (auto* g = dynamic_cast<const eng::Graphic*>(component.get()); g && g->raycastTarget())
                    area = any ? unite(area, g->referenceRect()) : eng::unmirrored(g->referenceRect()),
                    any = true;
            for (size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
        };
        grow(grow, object);
        return area;
    }
    static eng::Rect unite(eng::Rect a, eng::Rect b) {
        b = eng::unmirrored(b);
        const float left = std::min(a.cx - a.w / 2, b.cx - b.w / 2),
                    right = std::max(a.cx + a.w / 2, b.cx + b.w / 2);
        const float bottom = std::min(a.cy - a.h / 2, b.cy - b.h / 2),
                    top = std::max(a.cy + a.h / 2, b.cy + b.h / 2);
        return {(left + right) / 2, (bottom + top) / 2, right - left, top - bottom};
    }
};

TEST_F(FingerSizeTest, EveryButtonTakesAFingerInA1280By720Window) {
    const float scale = eng::Letterbox::fit(kWindowWidth, kWindowHeight).scale;
    const std::vector<eng::Selectable*> all = pressables();
    ASSERT_GT(all.size(), 40u);
    for (const eng::Selectable* pressable : all) {
        const eng::Rect area = pressedArea(pressable->object(), *pressable);
        EXPECT_GE(area.w * scale, kFingerPixels) << pressable->object().path();
        EXPECT_GE(area.h * scale, kFingerPixels) << pressable->object().path();
        // The unseen area is round the button's centre, which the keys and the escape key aim at.
        const eng::Rect own = pressable->object().transform().worldRect();
        EXPECT_TRUE(area.contains({own.cx * 100, own.cy * 100})) << pressable->object().path();
    }
}

}  // namespace
