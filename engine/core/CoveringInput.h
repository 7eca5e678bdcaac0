#pragma once

#include <functional>

#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace eng {

// The input of a platform view that covers the game while it shows (an interstitial, the share
// sheet): it takes every event of the frame, so nothing reaches the scene; the back key answers
// at once, and a release is a tap only if the press began while the view showed.
class CoveringInput {
public:
    // While `covering`, takes the frame's events and answers them; otherwise forgets a press, so
    // that the next view does not take a release whose press it never saw.
    void take(Input& input, bool covering, const std::function<void()>& back,
              const std::function<void(Vec2 at)>& tap);

private:
    bool pressed_ = false;
};

}  // namespace eng
