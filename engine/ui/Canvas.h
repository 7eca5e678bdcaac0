#pragma once

#include <vector>

#include "engine/core/Component.h"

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
    // Drawn mirrored left for right, as the other player sees the same match: drawing only (the
    // objects, their bodies and the pointer's hits keep their places); texts stay readable.
    bool drawnMirrored() const { return drawnMirrored_; }
    void setDrawnMirrored(bool mirrored) { drawnMirrored_ = mirrored; }

    // The active root canvases, first drawn first: sort order ascending, then tree order.
    static std::vector<Canvas*> inDrawOrder(const Scene& scene);

private:
    int sortOrder_ = 0;
    bool drawnMirrored_ = false;
};

}  // namespace eng
