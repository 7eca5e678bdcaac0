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

    // The active root canvases, first drawn first: sort order ascending, then tree order.
    static std::vector<Canvas*> inDrawOrder(const Scene& scene);

private:
    int sortOrder_ = 0;
};

}  // namespace eng
