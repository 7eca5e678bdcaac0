/*
 * Finds canvases, which count only on root objects: `of` climbs from an object to its root, and
 * `inDrawOrder` sorts the canvases of the active roots.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/Scene.h"

namespace eng {

void Canvas::registerClass(ClassRegistry& registry) {
    registry.add<Canvas>("Canvas").field("sortOrder", &Canvas::sortOrder_);
}

const Canvas* Canvas::of(const SceneObject& object) {
    const SceneObject* root = &object;
    while (root->parent()) root = root->parent();
    return root->getComponent<Canvas>();
}

std::vector<Canvas*> Canvas::inDrawOrder(const Scene& scene) {
    std::vector<Canvas*> out;
    for (const auto& root : scene.roots())
        if (auto* canvas = root->getComponent<Canvas>(); canvas && root->activeSelf()) out.push_back(canvas);
    // The stable sort keeps root order among equals: A, B, C with orders 1, 0, 1 come out as B, A,
    // C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    return out;
}

}  // namespace eng
