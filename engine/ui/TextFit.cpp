/*
 * Finds the size at which a text fits its box by measuring whole layouts through TextMetrics. Each
 * trial breaks the text into lines at one size and checks their number against the height and
 * their widths against the width. When no tried size fits, the text is laid out at the smallest
 * size and shortened. Nothing is kept between calls.
 */
#include "engine/ui/TextFit.h"

#include <cmath>
#include <sstream>

namespace eng {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // A blank line in the middle stays as an empty paragraph, while a newline at the end adds
    // none: "a\n\nb" gives three, "a\n" gives one. Empty text still gives one empty line.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    if (out.empty()) out.emplace_back();
    return out;
}

void wrapParagraph(const std::string& paragraph, float width, float fontSize, const TextMetrics& metrics,
                   std::vector<std::string>& out) {
    std::istringstream words(paragraph);
    std::string line;
    // Reading by words drops leading spaces and turns runs of them into one.
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is taken unmeasured, so a word that is too wide cannot leave an
        // empty line before it; fits then rejects that size.
        if (line.empty() || metrics.lineWidth(longer, fontSize) <= width) {
            line = longer;
            continue;
        }
        out.push_back(line);
        line = word;
    }
    out.push_back(line);
}

std::vector<std::string> linesAt(const FitRequest& request, float fontSize, const TextMetrics& metrics) {
    // A single-line request only turns off wrapping: newlines in the text itself still start new
    // lines.
    if (request.singleLine) return paragraphs(request.text);
    return wrapLines(request.text, request.width, fontSize, metrics);
}

bool fits(const FitRequest& request, float fontSize, const TextMetrics& metrics) {
    const std::vector<std::string> lines = linesAt(request, fontSize, metrics);
    if (static_cast<float>(lines.size()) * metrics.lineHeight(fontSize) > request.height) return false;
    for (const std::string& line : lines)
        if (metrics.lineWidth(line, fontSize) > request.width) return false;
    return true;
}

// Drops whole characters (UTF-8 sequences) from the end until the line and an ellipsis fit.
std::string ellipsized(std::string line, float width, float fontSize, const TextMetrics& metrics) {
    // The ellipsis is measured along with the line. If even the ellipsis alone is too wide, the
    // loop ends on an empty line and the ellipsis is returned anyway.
    while (!line.empty() && metrics.lineWidth(line + kEllipsis, fontSize) > width) {
        line.pop_back();
        while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0xC0) line.pop_back();
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + kEllipsis;
}

// At the smallest size: as many lines as the height holds (one at least), each cut to the width,
// the last one marked when lines were dropped.
TextLayout cut(const FitRequest& request, float fontSize, const TextMetrics& metrics) {
    std::vector<std::string> lines = linesAt(request, fontSize, metrics);
    const float lineHeight = metrics.lineHeight(fontSize);
    // A height of 50 with lines of 20 holds 2 lines, and a height of 10 still gets 1. A line
    // height of zero would divide by zero, so then every line is kept.
    const size_t room =
        lineHeight > 0 ? std::max<size_t>(1, static_cast<size_t>(request.height / lineHeight)) : lines.size();
    const bool dropped = lines.size() > room;
    if (dropped) lines.resize(room);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool marked = dropped && i + 1 == lines.size();
        if (marked || metrics.lineWidth(lines[i], fontSize) > request.width)
            lines[i] = ellipsized(lines[i], request.width, fontSize, metrics);
    }
    return {lines, fontSize};
}

}  // namespace

std::string TextLayout::joined() const {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::vector<std::string> wrapLines(const std::string& text, float width, float fontSize,
                                   const TextMetrics& metrics) {
    std::vector<std::string> out;
    for (const std::string& paragraph : paragraphs(text))
        wrapParagraph(paragraph, width, fontSize, metrics, out);
    return out;
}

// Sizes are tried in whole units, largest first by halving the range, since fitting only gets
// easier as the size goes down.
TextLayout fitText(const FitRequest& request, const TextMetrics& metrics) {
    // A smallest size above the largest is lowered to it: 20 and 12 give 12.
    const float minSize = std::min(request.minSize, request.maxSize);
    if (fits(request, request.maxSize, metrics))
        return {linesAt(request, request.maxSize, metrics), request.maxSize};
    int low = static_cast<int>(std::ceil(minSize)), high = static_cast<int>(std::floor(request.maxSize));
    // The largest size has already failed, so a whole one is left out: 36 gives 35, while 36.5
    // gives 36.
    if (high >= request.maxSize) --high;
    // The range can be empty, as from 20.2 to 20.8, where low is 21 and high is 20.
    if (low > high || !fits(request, static_cast<float>(low), metrics)) return cut(request, minSize, metrics);
    while (low < high) {
        // Here low is known to fit and sizes above high to fail. Rounding up keeps the search
        // moving: with 20 and 21 it tries 21, while rounding down would try 20 forever.
        const int middle = (low + high + 1) / 2;
        if (fits(request, static_cast<float>(middle), metrics))
            low = middle;
        else
            high = middle - 1;
    }
    const float size = static_cast<float>(low);
    return {linesAt(request, size, metrics), size};
}

}  // namespace eng
