/*
 * Paints the simulated ads afresh from the network's state on each draw: the loaded banners first,
 * then the showing interstitial over them. Wording and colour come from a fixed table, picked by
 * the index the ad carries. Rectangles are given by centre and size, with the origin mid-screen
 * and y growing upwards. Later calls paint over earlier ones, so their order matters.
 */
#include "engine/ads/AdsOverlay.h"

#include <algorithm>
#include <array>

#include "engine/core/Painter.h"

namespace eng {

namespace {

struct Creative {
    const char* headline;
    const char* line;
    const char* action;
    Color tone;
};

// What the simulated network advertises.
const std::array<Creative, 4> kCreativeLooks = {{
    {"Green Acres Farm Market", "Fresh produce at your door", "ORDER", {62, 142, 65, 1}},
    {"Puzzle Pasture", "Match three with a flock of sheep", "PLAY", {123, 79, 186, 1}},
    {"Trailblazer Boots", "Made for muddy fields", "SHOP", {196, 104, 38, 1}},
    {"Sunny Skies Weather", "Hourly forecasts, no sign-up", "OPEN", {33, 118, 200, 1}},
}};

constexpr Color kBadge{251, 188, 4, 1};

// Wraps the index, so any number picks an entry: 5 gives the second of the four.
const Creative& creative(int index) {
    return kCreativeLooks[static_cast<size_t>(index) % kCreativeLooks.size()];
}

// Here left and top are the badge's own corner, not its centre: at scale 1 it is 96 by 32, hence
// the offsets of 48 and 16.
void testBadge(Painter& r, float left, float top, float scale) {
    const Rect badge{left + 48 * scale, top - 16 * scale, 96 * scale, 32 * scale};
    r.roundedRect(badge, 6 * scale, kBadge);
    r.text("Test Ad", badge, 20 * scale, kPlatformInk, true);
}

void banner(Painter& r, const BannerState& state) {
    if (!state.loaded) return;  // an empty banner view shows nothing
    const Rect box = SimulatedAdNetwork::bannerRect(state);
    const Creative& ad = creative(state.creative);
    const float left = box.cx - box.w / 2, right = box.cx + box.w / 2, top = box.cy + box.h / 2;
    // The icon is a square 24 units shorter than the banner; the text starts 14 units past it and
    // stops 10 before the action button.
    const float icon = box.h - 24;
    r.rect(box, {218, 220, 224, 1});
    r.rect({box.cx, box.cy, box.w - 4, box.h - 4}, kPlatformPaper);
    r.roundedRect({left + 14 + icon / 2, box.cy - 4, icon, icon}, 10, ad.tone);
    const Rect action{right - 62, box.cy, 100, box.h - 34};
    const float textLeft = left + 28 + icon, textRight = action.cx - action.w / 2 - 10;
    const float textX = (textLeft + textRight) / 2, textW = textRight - textLeft;
    r.text(ad.headline, {textX, box.cy + 13, textW, 30}, 21, kPlatformInk, true, TextAlign::Left);
    r.text(ad.line, {textX, box.cy - 15, textW, 26}, 17, kPlatformGrey, false, TextAlign::Left);
    r.roundedRect(action, action.h / 2, ad.tone);
    r.text(ad.action, action, 20, kPlatformPaper, true);
    testBadge(r, left + 2, top - 2, 0.6f);
}

// Uses the same rectangle that taps are tested against, so the drawn button and the tappable area
// agree.
void closeButton(Painter& r, const ShowingAd& shown) {
    const Rect button = SimulatedAdNetwork::closeButtonRect();
    r.roundedRect(button, button.h / 2, {0, 0, 0, 0.55f});
    if (shown.closeShown) {
        r.text("\u00d7", button, 64, kPlatformPaper, true);
        return;
    }
    // Adding 0.999 before truncating rounds up, so 2.3 seconds left shows as 3. The maximum keeps
    // the count from going negative if the delay has passed before the button is marked as shown.
    const double left = std::max(0.0, shown.openedAt + SimulatedAdNetwork::kCloseDelay - r.now());
    r.text(std::to_string(static_cast<int>(left + 0.999)), button, 40, kPlatformPaper, true);
}

// The line under the card says what comes once the ad is closed.
void interstitial(Painter& r, const ShowingAd& shown, const std::string& note) {
    const Creative& ad = creative(shown.creative);
    r.rect({0, 0, 1920, 1080}, {24, 26, 31, 1});
    const Rect card{0, -10, 1040, 800};
    r.roundedRect(card, 36, kPlatformPaper);
    r.roundedRect({0, card.cy + 210, card.w, 380}, 36, ad.tone);
    // The tinted panel above spans y 10 to 390 with all corners rounded; this strip from 10 to 70
    // squares off its lower two, leaving a straight edge across the card.
    r.rect({0, card.cy + 50, card.w, 60}, ad.tone);
    r.roundedRect({0, card.cy + 230, 220, 220}, 48, kPlatformPaper);
    r.roundedRect({0, card.cy + 230, 180, 180}, 40, ad.tone);
    r.text(std::string(1, ad.headline[0]), {0, card.cy + 230, 180, 180}, 120, kPlatformPaper, true);
    r.text(ad.headline, {0, card.cy - 70, card.w - 80, 80}, 64, kPlatformInk, true);
    r.text(ad.line, {0, card.cy - 150, card.w - 80, 60}, 40, kPlatformGrey);
    const Rect action{0, card.cy - 290, 440, 110};
    r.roundedRect(action, action.h / 2, ad.tone);
    r.text(ad.action, action, 48, kPlatformPaper, true);
    testBadge(r, -940, 520, 1.4f);
    closeButton(r, shown);
    // Centred at -475 and 70 high, the note stays clear of the card, whose lower edge is at -410.
    if (!note.empty()) r.text(note, {0, -475, 1600, 70}, 44, kPlatformPaper, true);
}

}  // namespace

void AdsOverlay::draw(const DrawFrame& frame, DrawSink& sink) const {
    Painter painter(frame, sink);
    for (const BannerState& state : network_.banners()) banner(painter, state);
    if (const auto shown = network_.showing()) interstitial(painter, *shown, note_);
}

}  // namespace eng
