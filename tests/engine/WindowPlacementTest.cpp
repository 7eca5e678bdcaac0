/*
 * Checks the choice of the window's opening place from a remembered place and the areas of the
 * displays. Rows of one table go through startingPlacement, and the result is compared as text. A
 * remembered place is kept, pulled in or shrunk if enough of it shows on a display; otherwise a
 * centred default is used, which still keeps the fullscreen flag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/WindowPlacement.h"

namespace {

using eng::ScreenArea;
using eng::WindowPlacement;

// The plus signs are fixed separators, so x = -10 reads "+-10".
std::string describe(const WindowPlacement& p) {
    return std::to_string(p.width) + "x" + std::to_string(p.height) + "+" + std::to_string(p.x) + "+" +
           std::to_string(p.y) + (p.fullscreen ? " fullscreen" : "");
}

TEST(WindowPlacement, TheWindowOpensWhereItWasWhenThatShowsElseAtADefaultThatFits) {
    struct Case {
        std::string name;
        std::optional<WindowPlacement> remembered;
        std::vector<ScreenArea> displays;
        std::string place;
    };
    const std::vector<ScreenArea> fullHd{{0, 0, 1920, 1080}};
    const std::vector<ScreenArea> twoScreens{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // Centring on 1920x1080 gives (1920-1280)/2 = 320 and (1080-720)/2 = 180; an area starting at
    // y = 32 adds that offset: 32 + (1048-720)/2 = 196. On 1024x600 the width is 90 % of 1024, cut
    // to 921, and 921*720/1280 gives 518. Pulling in 800x450 ends at 1920-800 = 1120 and 1080-450
    // = 630, whereas at x = 1880 just 40 columns show, too few to keep.
    const std::vector<Case> cases{
        {"first run on a large screen: the default size, centred", std::nullopt, fullHd, "1280x720+320+180"},
        {"first run on a small screen: shrunk to 90 %, its shape kept",
         std::nullopt,
         {{0, 0, 1024, 600}},
         "921x518+51+41"},
        {"first run on a phone-sized screen: no smaller than the smallest",
         std::nullopt,
         {{0, 0, 300, 200}},
         "320x180+-10+10"},
        {"first run, the first display beside a panel",
         std::nullopt,
         {{0, 32, 1920, 1048}},
         "1280x720+320+196"},
        {"first run with no display known", std::nullopt, {}, "1280x720+0+0"},
        {"where it was", WindowPlacement{100, 80, 800, 450, false}, fullHd, "800x450+100+80"},
        {"fullscreen, with the place it had before", WindowPlacement{100, 80, 800, 450, true}, fullHd,
         "800x450+100+80 fullscreen"},
        {"on the second display", WindowPlacement{2000, 100, 1000, 600, false}, twoScreens,
         "1000x600+2000+100"},
        {"the second display is gone: the default on the first", WindowPlacement{2000, 100, 1000, 600, true},
         fullHd, "1280x720+320+180 fullscreen"},
        {"hanging off the edge: pulled in", WindowPlacement{1500, 900, 800, 450, false}, fullHd,
         "800x450+1120+630"},
        {"showing a sliver only: the default", WindowPlacement{1880, 100, 800, 450, false}, fullHd,
         "1280x720+320+180"},
        {"larger than the screen it is on: shrunk to it", WindowPlacement{0, 0, 2560, 1440, false}, fullHd,
         "1920x1080+0+0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(eng::startingPlacement(c.remembered, c.displays)), c.place) << c.name;
}

}  // namespace
