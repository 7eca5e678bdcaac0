#pragma once

#include <string>

#include "engine/core/Drawable.h"

namespace eng {

// The colours the platform's views share.
inline constexpr Color kPlatformInk{32, 33, 36, 1};
inline constexpr Color kPlatformGrey{95, 99, 104, 1};
inline constexpr Color kPlatformPaper{255, 255, 255, 1};

// The drawing calls a platform view makes, over the frame's sink.
class Painter {
public:
    Painter(const DrawFrame& frame, DrawSink& sink) : frame_(frame), sink_(sink) {}

    void rect(const Rect& at, Color color) { sink_.rect({at, color, 0}); }
    void roundedRect(const Rect& at, float radius, Color color) { sink_.rect({at, color, radius}); }
    void text(const std::string& text, const Rect& at, float size, Color color, bool bold = false,
              TextAlign align = TextAlign::Center) {
        sink_.text({text, size, at, color, align, bold});
    }
    // Without a renderer to ask, a guess from the character count.
    float textWidth(const std::string& text, float size) const {
        return frame_.textWidth ? frame_.textWidth(text, size, false)
                                : static_cast<float>(text.size()) * size * 0.55f;
    }
    double now() const { return frame_.now; }

private:
    const DrawFrame& frame_;
    DrawSink& sink_;
};

}  // namespace eng
