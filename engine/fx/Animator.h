#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/fx/Tween.h"

namespace eng {

class ClassRegistry;
class CanvasGroup;

// Plays named clips of small tweens on its object's scale, position offset and alpha. A trigger
// starts the clip of the same name from its beginning.
class Animator : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    const AnimationClips& clips() const { return clips_; }
    // Ends what is playing.
    void setClips(AnimationClips clips);
    const std::string& playOnEnable() const { return playOnEnable_; }

    // Starts the clip named `name` (nothing while inactive); an unknown name is a log line.
    void setTrigger(const std::string& name);
    bool isPlaying() const { return playing_ != nullptr; }
    const std::string& currentClip() const { return playingName_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    // The object's values when the clip started: tweens are relative to them.
    struct Base {
        Vec3 position;
        Vec3 scale{1, 1, 1};
        float alpha = 1;
    };
    // One property as the last clip drives it: by how many tweens (none: the clip leaves it alone,
    // and it is not given back when the clip is cut short or disabled), and the only one copied in,
    // so that a frame reads the animator alone; with more, the governing one is looked for.
    struct Lane {
        int tweens = 0;
        Tween tween;
    };

    void takeBase();
    void restoreBase();
    void apply(double elapsed);
    const Lane& lane(TweenProperty property) const { return lanes_[static_cast<int>(property)]; }
    bool touched(TweenProperty property) const { return lane(property).tweens > 0; }
    // The tween that drives a touched property at `elapsed`.
    const Tween& driving(TweenProperty property, double elapsed) const;
    CanvasGroup& group();

    AnimationClips clips_;
    std::string playOnEnable_;

    const AnimationClip* playing_ = nullptr;
    std::string playingName_;
    double playingLength_ = 0;
    bool playingLoops_ = false;
    Lane lanes_[3];  // by TweenProperty
    double elapsed_ = 0;
    Base base_;
    // Found once: an alpha tween sets it at every frame.
    Ref<CanvasGroup> group_;
};

}  // namespace eng
