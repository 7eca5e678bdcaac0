#pragma once

#include <string>
#include <vector>

namespace eng {

// How wide and how tall lines come out in the font that draws them (reference units).
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float lineWidth(const std::string& line, float fontSize) const = 0;
    virtual float lineHeight(float fontSize) const = 0;
};

// What best fit asks for: the text, its largest and smallest size and the box it must stay in.
struct FitRequest {
    std::string text;
    float maxSize = 36;
    float minSize = 20;
    float width = 0, height = 0;
    bool singleLine = false;
};

// The text laid out: its lines, already broken, and the size they are drawn at.
struct TextLayout {
    std::vector<std::string> lines;
    float fontSize = 0;

    std::string joined() const;
};

// The largest size from maxSize down to minSize at which the text fits the box, lines wrapped at
// spaces unless singleLine; at minSize, what still does not fit is cut with an ellipsis.
TextLayout fitText(const FitRequest& request, const TextMetrics& metrics);

// Breaks the text into lines no wider than `width` at spaces (and at its own newlines); a word
// wider than the width stands on a line of its own.
std::vector<std::string> wrapLines(const std::string& text, float width, float fontSize,
                                   const TextMetrics& metrics);

}  // namespace eng
