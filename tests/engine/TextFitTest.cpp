/*
 * Checks eng::fitText and eng::wrapLines against made-up metrics that can be worked out by hand,
 * so no font is needed. A fitting test builds a request, lets fitText choose the size and the
 * lines, and compares them with values derived from those metrics. expectInside covers the general
 * promise, staying within the box and the size range, while the tests pin exact sizes, line counts
 * and cut points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextFit.h"

namespace {

// Every character (UTF-8 sequence) half the size wide; lines 1.2 sizes apart.
struct EvenMetrics : eng::TextMetrics {
    float lineWidth(const std::string& line, float fontSize) const override {
        float characters = 0;
        // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a two-byte é counts
        // once.
        for (const unsigned char c : line) characters += (c & 0xC0) != 0x80;
        return characters * fontSize * 0.5f;
    }
    float lineHeight(float fontSize) const override { return fontSize * 1.2f; }
};

std::string letters(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>('A' + i % 26);
    return out;
}

void expectInside(const eng::FitRequest& request, const eng::TextLayout& layout, const std::string& what) {
    const EvenMetrics metrics;
    EXPECT_GE(layout.fontSize, request.minSize) << what;
    EXPECT_LE(layout.fontSize, request.maxSize) << what;
    EXPECT_LE(static_cast<float>(layout.lines.size()) * metrics.lineHeight(layout.fontSize), request.height)
        << what;
    for (const std::string& line : layout.lines)
        EXPECT_LE(metrics.lineWidth(line, layout.fontSize), request.width) << what << ": '" << line << "'";
    if (request.singleLine) {
        EXPECT_EQ(layout.lines.size(), 1u) << what;
    }
}

// A one-line name field 440 wide and 62 high, sizes 44 down to 24: 20 characters fit at 44,
// 36 at 24; beyond that the name is cut.
TEST(TextFit, OneLineNamesOfEveryLengthStayInTheirBoxAtOrAboveTheMinimum) {
    const EvenMetrics metrics;
    struct Case {
        size_t length;
        float size;
        bool cut;
    };
    // n letters at size s are n times s / 2 wide, and the expected sizes are whole: 21 letters
    // would fit at 41.9 and get 41. At 37 even size 24 needs 444 of the 440, hence the cut. Empty
    // text still gives one line.
    const Case cases[] = {{0, 44, false},  {1, 44, false},  {14, 44, false}, {20, 44, false}, {21, 41, false},
                          {28, 31, false}, {36, 24, false}, {37, 24, true},  {80, 24, true}};
    for (const auto& c : cases) {
        const eng::FitRequest request{letters(c.length), 44, 24, 440, 62, true};
        const eng::TextLayout layout = eng::fitText(request, metrics);
        const std::string what = std::to_string(c.length) + " letters";
        expectInside(request, layout, what);
        EXPECT_FLOAT_EQ(layout.fontSize, c.size) << what;
        ASSERT_EQ(layout.lines.size(), 1u) << what;
        // The length is tested first: for names shorter than three bytes size() - 3 would wrap
        // round and substr would throw.
        const bool ellipsis = layout.lines[0].size() >= 3 &&
                              layout.lines[0].substr(layout.lines[0].size() - 3) == "\xE2\x80\xA6";
        EXPECT_EQ(ellipsis, c.cut) << what;
        if (!c.cut) {
            EXPECT_EQ(layout.lines[0], request.text) << what;
        }
    }
}

// A caption box of two lines' height: words wrap first, the size shrinks only when two lines
// no longer hold them.
TEST(TextFit, WrappedTextShrinksOnlyWhenItsLinesNoLongerFit) {
    const EvenMetrics metrics;
    struct Case {
        std::string text;
        size_t lines;
        float size;
    };
    // At 40 a character is 20 wide, so 25 fit on a line. The third text breaks after "opponent"
    // and leaves 27 characters, which fit at 37 (499.5 wide). The single long word shrinks instead
    // of being broken: 34 letters at 29 are 493 wide.
    const Case cases[] = {
        {"Waiting for opponent", 1, 40},
        {"Waiting for your opponent to join", 2, 40},
        {"Waiting for your opponent to join the match right now", 2, 37},
        {"Supercalifragilisticexpialidocious", 1, 29},
    };
    for (const auto& c : cases) {
        const eng::FitRequest request{c.text, 40, 16, 500, 100, false};
        const eng::TextLayout layout = eng::fitText(request, metrics);
        expectInside(request, layout, c.text);
        EXPECT_EQ(layout.lines.size(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(layout.fontSize, c.size) << c.text;
    }
}

TEST(TextFit, TextTooLongEvenAtTheMinimumKeepsTheLinesThatFitAndMarksTheCut) {
    const EvenMetrics metrics;
    const eng::FitRequest request{"one two three four five six seven eight nine ten", 40, 30, 200, 80, false};
    const eng::TextLayout layout = eng::fitText(request, metrics);
    expectInside(request, layout, "cut");
    EXPECT_FLOAT_EQ(layout.fontSize, 30);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_EQ(layout.lines[0], "one two three");
    EXPECT_EQ(layout.lines[1], "four five si\xE2\x80\xA6");
}

TEST(TextFit, CutsWholeCharactersOnly) {
    const EvenMetrics metrics;
    // Six two-byte characters, each 10 wide, in a box for four: three stay and the ellipsis takes
    // the fourth place.
    const eng::FitRequest request{"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, 20, 40, 30, true};
    const eng::TextLayout layout = eng::fitText(request, metrics);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0], "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6");
}

TEST(TextFit, WrapKeepsTheTextsOwnLineBreaks) {
    const EvenMetrics metrics;
    EXPECT_EQ(eng::wrapLines("HOW TO\nPLAY", 1000, 20, metrics),
              (std::vector<std::string>{"HOW TO", "PLAY"}));
    // Three characters fit in 30: "a bb" would need 40 and is split, "ccc" fills its line exactly.
    EXPECT_EQ(eng::wrapLines("a bb ccc", 30, 20, metrics), (std::vector<std::string>{"a", "bb", "ccc"}));
}

}  // namespace
