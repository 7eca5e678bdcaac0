#pragma once

#include "engine/core/Math.h"

namespace eng {

class SceneObject;

// Local position and scale of an object (no rotation), and for user-interface elements the size of
// their rectangle in local units. World values are composed through the parents and kept until
// the object, a parent or the chain of parents changes.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) {
        position_ = p;
        worldChanged();
    }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) {
        scale_ = s;
        worldChanged();
    }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }

    // Inline: the physics reads them for every body at every step.
    Vec3 position() const {  // world
        if (stale_) compose();
        return worldPosition_;
    }
    void setPosition(Vec3 world);
    Vec3 lossyScale() const {  // world
        if (stale_) compose();
        return worldScale_;
    }
    // The element's rectangle in world units (mirroring shows as a negative width).
    Rect worldRect() const;

    // The world values of this object and everything below it are to be composed again (it moved
    // or was put under another parent).
    void worldChanged();
    // Counts the times the world values went stale: a reader that noted it right after reading
    // them knows they are the same as long as it has not moved on.
    unsigned long long worldChanges() const { return changes_; }
    // A count kept by whoever follows this object (the physics), raised with the transform's own
    // and by edits that follower is told of: while it stands, nothing it follows has changed.
    void countChangesIn(unsigned long long* counter) { watch_ = counter; }
    void countEdit() {
        if (watch_) ++*watch_;
    }

private:
    void compose() const;

    SceneObject& owner_;
    Vec3 position_;
    Vec3 scale_{1, 1, 1};
    Vec2 size_;
    // Composed world values; a stale object has only stale objects below it.
    mutable Vec3 worldPosition_;
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool stale_ = true;
    // Every child is stale (so everything below): a move need not go down to them again. Cleared
    // by a child composing its values, the only way one stops being stale.
    mutable bool childrenStale_ = false;
    unsigned long long changes_ = 0;
    unsigned long long* watch_ = nullptr;
};

}  // namespace eng
