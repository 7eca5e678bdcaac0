#pragma once

namespace eng {

struct Clock;
class Device;
class Input;
class Log;
class Preferences;
class Random;
class Scheduler;
class Systems;
class TaskQueue;

// What components and systems reach of the engine: one place that the runtime above fills in.
// Core knows the preference store and the device by name only; their users include them.
struct Services {
    Log& log;
    Random& random;
    const Clock& clock;
    Scheduler& scheduler;
    TaskQueue& tasks;
    Input& input;
    Preferences& prefs;
    Device& device;
    Systems& systems;
};

}  // namespace eng
