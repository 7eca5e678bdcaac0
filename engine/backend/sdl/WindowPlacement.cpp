/*
 * Chooses the window's opening rectangle by plain arithmetic on a list of display areas; SDL is
 * asked only when that list is made. A remembered place is matched against the areas in order, and
 * the first that shows enough of it then bounds its size and position. Without a match the first
 * area alone decides.
 */
#include "engine/backend/sdl/WindowPlacement.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

namespace {

// A window that shows less than this of itself on a display cannot be grabbed there.
constexpr int kShownWidth = 100;
constexpr int kShownHeight = 50;
// The default window leaves some of the screen around it.
constexpr double kScreenShare = 0.9;

// Length shared by two spans. Spans 0 to 100 and 150 to 250 give 100 - 150 = -50, which the floor
// turns into 0.
int overlap(int a, int aLength, int b, int bLength) {
    return std::max(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

const ScreenArea* displayShowing(const WindowPlacement& place, const std::vector<ScreenArea>& displays) {
    for (const ScreenArea& area : displays)
        if (overlap(place.x, place.width, area.x, area.width) >= kShownWidth &&
            overlap(place.y, place.height, area.y, area.height) >= kShownHeight)
            return &area;
    return nullptr;
}

WindowPlacement centred(int width, int height, const ScreenArea& area) {
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height, false};
}

WindowPlacement defaultPlacement(const std::vector<ScreenArea>& displays) {
    if (displays.empty()) return {0, 0, kDefaultWindowWidth, kDefaultWindowHeight, false};
    const ScreenArea& area = displays.front();
    // The 1.0 keeps the window from growing on large displays. An area of 1024 x 768 gives 0.72
    // across and 0.96 down; the smaller is used for both, making 921 x 518.
    const double scale = std::min({1.0, kScreenShare * area.width / kDefaultWindowWidth,
                                   kScreenShare * area.height / kDefaultWindowHeight});
    const int width = std::max(kSmallestWindowWidth, static_cast<int>(kDefaultWindowWidth * scale));
    const int height = std::max(kSmallestWindowHeight, static_cast<int>(kDefaultWindowHeight * scale));
    return centred(width, height, area);
}

}  // namespace

WindowPlacement startingPlacement(const std::optional<WindowPlacement>& remembered,
                                  const std::vector<ScreenArea>& displays) {
    if (!remembered) return defaultPlacement(displays);
    const ScreenArea* area = displayShowing(*remembered, displays);
    if (!area) {
        WindowPlacement place = defaultPlacement(displays);
        // Only the position and size are given up when the old display is gone; the fullscreen
        // choice is kept.
        place.fullscreen = remembered->fullscreen;
        return place;
    }
    WindowPlacement place = *remembered;
    // Shrinking comes before clamping: std::clamp needs its upper bound not to be below its lower
    // one. With an area 1920 wide at 0, a window 1280 wide at 1800 moves to 640.
    place.width = std::min(place.width, area->width);
    place.height = std::min(place.height, area->height);
    place.x = std::clamp(place.x, area->x, area->x + area->width - place.width);
    place.y = std::clamp(place.y, area->y, area->y + area->height - place.height);
    return place;
}

std::vector<ScreenArea> displayAreas() {
    std::vector<ScreenArea> areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        // Both calls return 0 on success, so the full bounds are asked for only when the usable
        // ones fail. A display that fails both is skipped, so positions in the result may differ
        // from SDL's display indices.
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0 && SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        if (bounds.w > 0 && bounds.h > 0) areas.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return areas;
}

}  // namespace eng
