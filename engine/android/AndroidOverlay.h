#pragma once

#include "engine/android/AndroidRuntime.h"
#include "engine/core/Drawable.h"

namespace eng {

// What Android puts over the game: an open share sheet, and above it the current toast.
class AndroidOverlay final : public Drawable {
public:
    explicit AndroidOverlay(const AndroidRuntime& android) : android_(android) {}
    void draw(const DrawFrame& frame, DrawSink& sink) const override;

private:
    const AndroidRuntime& android_;
};

}  // namespace eng
