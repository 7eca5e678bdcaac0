#pragma once

namespace eng {

class Component;
class SceneObject;

// What game code reads of the pointer inside a fixed step: the release is latched by the user
// interface for the first fixed step after it, so a tap in a frame without a fixed step still
// counts once.
bool pointerReleased(const Component& from);
// The element the last press selected; nullptr when there is none.
SceneObject* currentSelected(const Component& from);

}  // namespace eng
