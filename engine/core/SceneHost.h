#pragma once

#include <string>

namespace eng {

class Component;
class SceneObject;
struct ClassInfo;

// What a scene asks of the engine above it, in the manner of Box2D's listeners: the runtime
// implements it, so that core never includes the assets or the runtime.
class SceneHost {
public:
    // A copy of the template at `path` under `parent`; nullptr, with a log line, when it cannot
    // be used.
    virtual SceneObject* instantiateTemplate(const std::string& path, SceneObject* parent) = 0;
    // Loads the scene file again at the end of the frame.
    virtual void requestReload() = 0;
    // The registered description of a component's class; nullptr for a class never registered.
    virtual const ClassInfo* describe(const Component& component) const = 0;

protected:
    ~SceneHost() = default;
};

}  // namespace eng
