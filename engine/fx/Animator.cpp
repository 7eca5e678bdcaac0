#include "engine/fx/Animator.h"

#include <cmath>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/fx/CanvasGroup.h"

namespace eng {

namespace {

int tweensFor(const AnimationClip& clip, TweenProperty property) {
    int count = 0;
    for (const Tween& t : clip.tweens)
        if (t.property == property) ++count;
    return count;
}

// The tween that drives a property at `elapsed`: the latest one begun, else the first to begin.
const Tween* governing(const AnimationClip& clip, TweenProperty property, double elapsed) {
    const Tween* begun = nullptr;
    const Tween* first = nullptr;
    for (const Tween& t : clip.tweens) {
        if (t.property != property) continue;
        if (t.delay <= elapsed && (!begun || t.delay >= begun->delay)) begun = &t;
        if (!first || t.delay < first->delay) first = &t;
    }
    return begun ? begun : first;
}

}  // namespace

void Animator::registerClass(ClassRegistry& registry) {
    registry.add<Animator>("Animator")
        .field("clips", &Animator::clips_)
        .field("playOnEnable", &Animator::playOnEnable_);
}

void Animator::setClips(AnimationClips clips) {
    restoreBase();
    playing_ = nullptr;
    clips_ = std::move(clips);
}

void Animator::setTrigger(const std::string& name) {
    if (!isActiveAndEnabled()) return;
    const auto found = clips_.find(name);
    if (found == clips_.end()) {
        log().info("Animator " + object().path() + ": no clip named '" + name + "'");
        return;
    }
    // An interrupted clip gives its values back first, so the new one starts from the same base.
    restoreBase();
    takeBase();
    playing_ = &found->second;
    setResting(false);
    playingName_ = name;
    playingLength_ = playing_->length();
    playingLoops_ = playing_->loop;
    for (const TweenProperty property :
         {TweenProperty::Scale, TweenProperty::Position, TweenProperty::Alpha}) {
        Lane& lane = lanes_[static_cast<int>(property)];
        lane.tweens = tweensFor(*playing_, property);
        if (lane.tweens == 1) lane.tween = *governing(*playing_, property, 0);
    }
    elapsed_ = 0;
    apply(0);
}

void Animator::onEnable() {
    if (!playOnEnable_.empty()) setTrigger(playOnEnable_);
}

void Animator::onDisable() {
    // Back to the object's own values, so that the next activation starts from them.
    restoreBase();
    playing_ = nullptr;
}

void Animator::update() {
    // Nothing plays until the next trigger, which wakes it.
    if (!playing_) {
        setResting(true);
        return;
    }
    elapsed_ += deltaTime();
    const double length = playingLength_;
    if (playingLoops_ && length > 0) {
        // fmod leaves a value below the length as it is.
        if (elapsed_ >= length) elapsed_ = std::fmod(elapsed_, length);
    } else if (elapsed_ >= length) {
        apply(length);
        playing_ = nullptr;
        return;
    }
    apply(elapsed_);
}

void Animator::takeBase() {
    const Transform& t = object().transform();
    base_.position = t.localPosition();
    base_.scale = t.localScale();
    const auto* existing = object().getComponent<CanvasGroup>();
    base_.alpha = existing ? existing->alpha() : 1;
}

void Animator::restoreBase() {
    Transform& t = object().transform();
    if (touched(TweenProperty::Position)) t.setLocalPosition(base_.position);
    if (touched(TweenProperty::Scale)) t.setLocalScale(base_.scale);
    if (auto* existing = object().getComponent<CanvasGroup>(); existing && touched(TweenProperty::Alpha))
        existing->setAlpha(base_.alpha);
    for (Lane& lane : lanes_) lane.tweens = 0;
}

// A property's only tween governs it at every time.
const Tween& Animator::driving(TweenProperty property, double elapsed) const {
    const Lane& driven = lane(property);
    return driven.tweens == 1 ? driven.tween : *governing(*playing_, property, elapsed);
}

void Animator::apply(double elapsed) {
    // Only the properties the clip has tweens for can have a governing tween.
    Transform& t = object().transform();
    if (touched(TweenProperty::Position)) {
        const Vec2 offset = driving(TweenProperty::Position, elapsed).valueAt(elapsed);
        t.setLocalPosition({base_.position.x + offset.x, base_.position.y + offset.y, base_.position.z});
    }
    if (touched(TweenProperty::Scale)) {
        const Vec2 factor = driving(TweenProperty::Scale, elapsed).valueAt(elapsed);
        t.setLocalScale({base_.scale.x * factor.x, base_.scale.y * factor.y, base_.scale.z});
    }
    if (touched(TweenProperty::Alpha))
        group().setAlpha(driving(TweenProperty::Alpha, elapsed).valueAt(elapsed).x);
}

CanvasGroup& Animator::group() {
    if (group_) return *group_;
    CanvasGroup* found = object().getComponent<CanvasGroup>();
    if (!found) found = object().addComponent<CanvasGroup>();
    group_ = found->ref<CanvasGroup>();
    return *found;
}

}  // namespace eng
