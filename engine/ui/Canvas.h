#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class ClassRegistry;
class Scene;

// Marks a root object (scale 0.01) as a 1920 x 1080 user-interface layer; higher sort orders
// are drawn later and hit first.
class Canvas : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int sortOrder) { sortOrder_ = sortOrder; }
    // Drawn mirrored left for right, as the other player sees the same match: the objects and
    // their bodies keep their places, texts stay readable, and the pointer hits what is drawn
    // under it.
    bool drawnMirrored() const { return drawnMirrored_; }
    void setDrawnMirrored(bool mirrored) { drawnMirrored_ = mirrored; }
    // Where a point of this canvas's objects (reference units) is drawn, and the other way round:
    // mirroring is its own inverse.
    Vec2 drawnAt(Vec2 point) const { return drawnMirrored_ ? Vec2{-point.x, point.y} : point; }
    // The root canvas the object is on, or nullptr.
    static const Canvas* of(const SceneObject& object);

    // The active root canvases, first drawn first: sort order ascending, then tree order.
    static std::vector<Canvas*> inDrawOrder(const Scene& scene);

private:
    int sortOrder_ = 0;
    bool drawnMirrored_ = false;
};

}  // namespace eng
