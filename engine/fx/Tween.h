#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Math.h"

namespace eng {

enum class TweenProperty { Scale, Position, Alpha };
enum class Ease { Linear, OutQuad, InQuad, OutBack, InBack, PingPong };

// One property moving from one value to another; a single number stands for [n, n].
struct Tween {
    TweenProperty property = TweenProperty::Scale;
    Vec2 from{1, 1};
    Vec2 to{1, 1};
    double duration = 0;
    double delay = 0;
    Ease ease = Ease::Linear;

    double end() const { return delay + duration; }
    // The value `elapsed` seconds after the clip started (from before the delay, to after the end).
    Vec2 valueAt(double elapsed) const;
};

struct AnimationClip {
    std::vector<Tween> tweens;
    bool loop = false;

    double length() const;
};

using AnimationClips = std::map<std::string, AnimationClip>;

// Eased progress 0..1 (overshooting for the back eases; back to 0 at the end for pingpong).
float ease(Ease kind, float t);

template <>
struct FieldCodec<AnimationClips> {
    static constexpr bool settable = false;
    static Result<void> load(AnimationClips& f, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json read(const AnimationClips& f);
};

}  // namespace eng
