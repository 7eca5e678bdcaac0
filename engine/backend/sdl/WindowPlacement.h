#pragma once

#include <optional>
#include <vector>

namespace eng {

// A window's place on the desktop in screen points, and whether it covers its display; the place
// is the one it has, or had before it went fullscreen.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

// The part of a display that windows may use, in screen points.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

constexpr int kDefaultWindowWidth = 1280;
constexpr int kDefaultWindowHeight = 720;
// Below this a window shows too little of the 1920 x 1080 frame to play in.
constexpr int kSmallestWindowWidth = 320;
constexpr int kSmallestWindowHeight = 180;

// Where the window opens: the remembered place when enough of it shows on a display (shrunk to
// that display when larger), else the default size shrunk to fit the first display, keeping its
// shape, and centred there. With no display known, the default size at the origin.
WindowPlacement startingPlacement(const std::optional<WindowPlacement>& remembered,
                                  const std::vector<ScreenArea>& displays);

// The usable area of each display, as SDL's video reports it (panels and docks left out).
std::vector<ScreenArea> displayAreas();

}  // namespace eng
