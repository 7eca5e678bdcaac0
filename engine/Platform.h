#pragma once

// The phone's platform services as game code reaches them: the Android bridge and the
// advertising SDK, through the component that asks.

namespace eng {

class AdSdk;
class AndroidBridge;
class Component;
class TaskQueue;

// The runtime's Android bridge; nullptr when the runtime was built without one.
AndroidBridge* androidBridge(const Component& from);
// The runtime's advertising SDK; nullptr when the runtime was built without one.
AdSdk* adSdk(const Component& from);
// Where other threads hand work to the main loop; it lives as long as the runtime.
TaskQueue& mainLoop(const Component& from);

}  // namespace eng
