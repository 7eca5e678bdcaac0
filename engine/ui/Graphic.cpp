/*
 * Scales centre and size alike from world to reference units, so a mirrored width stays negative.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"

namespace eng {

Rect Graphic::referenceRect() const {
    const Rect world = object().transform().worldRect();
    const float k = kReferenceUnitsPerWorldUnit;
    return {world.cx * k, world.cy * k, world.w * k, world.h * k};
}

}  // namespace eng
