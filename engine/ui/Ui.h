#pragma once

namespace eng {

class Runtime;

// Registers the user-interface classes and adds the system that turns pointer and keyboard
// events into selection, clicks and typing.
void registerUi(Runtime& runtime);

}  // namespace eng
