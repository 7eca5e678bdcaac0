/*
 * Paints imitation phone furniture over the frame: banner and full-screen ads, a share sheet and
 * toasts. PlatformOverlays::draw asks the ads and Android systems for their present state at each
 * call and hands it to one free function per overlay, which draws through a Painter wrapped around
 * the frame and its sink. No overlay state is kept here, so the order of the calls alone decides
 * what covers what. Rects hold a centre and a size, in units of a 1920 by 1080 screen with its
 * origin in the middle and y pointing up.
 */
#include "engine/render/PlatformOverlays.h"

#include <algorithm>
#include <array>

#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/core/System.h"

namespace eng {

namespace {

// One made-up advertisement, shown small by banner() and large by interstitial().
struct Creative {
    const char* headline;
    const char* line;
    const char* action;
    // Fills the icon and the action button, with kPaper lettering on top, so a new tone has to be
    // dark enough for white text.
    Color tone;
};

// What the simulated network advertises.
const std::array<Creative, 4> kCreatives = {{
    {"Green Acres Farm Market", "Fresh produce at your door", "ORDER", {62, 142, 65, 1}},
    {"Puzzle Pasture", "Match three with a flock of sheep", "PLAY", {123, 79, 186, 1}},
    {"Trailblazer Boots", "Made for muddy fields", "SHOP", {196, 104, 38, 1}},
    {"Sunny Skies Weather", "Hourly forecasts, no sign-up", "OPEN", {33, 118, 200, 1}},
}};

// Colour channels run from 0 to 255, but alpha from 0 to 1.
constexpr Color kInk{32, 33, 36, 1};
constexpr Color kGrey{95, 99, 104, 1};
constexpr Color kPaper{255, 255, 255, 1};
constexpr Color kBadge{251, 188, 4, 1};
// Seconds a toast takes to fade in, and again to fade out.
constexpr double kToastFade = 0.15;

// Wraps round, so any index finds an advertisement: 5 gives entry 1.
const Creative& creative(int index) { return kCreatives[static_cast<size_t>(index) % kCreatives.size()]; }

// The drawing calls the overlays share, over the frame's sink.
class Painter {
public:
    // Keeps references only, so a Painter must not outlive the draw call whose frame and sink it
    // was given.
    Painter(const DrawFrame& frame, DrawSink& sink) : frame_(frame), sink_(sink) {}

    void rect(const Rect& at, Color color) { sink_.rect({at, color, 0}); }
    void roundedRect(const Rect& at, float radius, Color color) { sink_.rect({at, color, radius}); }
    void text(const std::string& text, const Rect& at, float size, Color color, bool bold = false,
              TextAlign align = TextAlign::Center) {
        sink_.text({text, size, at, color, align, bold});
    }
    // Measures the regular weight, so it suits text drawn without bold. With no measuring function
    // in the frame it estimates 0.55 of the size per byte: 10 bytes at size 32 give 176.
    float textWidth(const std::string& text, float size) const {
        return frame_.textWidth ? frame_.textWidth(text, size, false)
                                : static_cast<float>(text.size()) * size * 0.55f;
    }
    double now() const { return frame_.now; }

private:
    const DrawFrame& frame_;
    DrawSink& sink_;
};

// left and top are the badge's upper left corner, from which the centre is worked out; scale sizes
// the box, its corners and its lettering together.
void testBadge(Painter& r, float left, float top, float scale) {
    const Rect badge{left + 48 * scale, top - 16 * scale, 96 * scale, 32 * scale};
    r.roundedRect(badge, 6 * scale, kBadge);
    r.text("Test Ad", badge, 20 * scale, kInk, true);
}

void banner(Painter& r, const BannerState& state) {
    if (!state.loaded) return;  // an empty banner view shows nothing
    const Rect box = SimulatedAdNetwork::bannerRect(state);
    const Creative& ad = creative(state.creative);
    const float left = box.cx - box.w / 2, right = box.cx + box.w / 2, top = box.cy + box.h / 2;
    // The icon is a square that grows with the banner's height. In a box 600 by 90 it is 66 wide,
    // and the text column gets what lies between icon and button: 600 - 94 - 122 = 384.
    const float icon = box.h - 24;
    r.rect(box, {218, 220, 224, 1});
    // Four units smaller than the grey box beneath, which leaves a grey border two units wide.
    r.rect({box.cx, box.cy, box.w - 4, box.h - 4}, kPaper);
    r.roundedRect({left + 14 + icon / 2, box.cy - 4, icon, icon}, 10, ad.tone);
    const Rect action{right - 62, box.cy, 100, box.h - 34};
    const float textLeft = left + 28 + icon, textRight = action.cx - action.w / 2 - 10;
    const float textX = (textLeft + textRight) / 2, textW = textRight - textLeft;
    r.text(ad.headline, {textX, box.cy + 13, textW, 30}, 21, kInk, true, TextAlign::Left);
    r.text(ad.line, {textX, box.cy - 15, textW, 26}, 17, kGrey, false, TextAlign::Left);
    r.roundedRect(action, action.h / 2, ad.tone);
    r.text(ad.action, action, 20, kPaper, true);
    testBadge(r, left + 2, top - 2, 0.6f);
}

void closeButton(Painter& r, const ShowingAd& shown) {
    const Rect button = SimulatedAdNetwork::closeButtonRect();
    r.roundedRect(button, button.h / 2, {0, 0, 0, 0.55f});
    if (shown.closeShown) {
        r.text("\u00d7", button, 64, kPaper, true);
        return;
    }
    // Held at 0, since the delay may have run out while closeShown is still false.
    const double left = std::max(0.0, shown.openedAt + SimulatedAdNetwork::kCloseDelay - r.now());
    // Adding 0.999 before the cast rounds up to whole seconds: 2.3 left shows 3, and exactly 2
    // shows 2.
    r.text(std::to_string(static_cast<int>(left + 0.999)), button, 40, kPaper, true);
}

// The line under the card says what comes once the ad is closed.
void interstitial(Painter& r, const ShowingAd& shown, const std::string& note) {
    const Creative& ad = creative(shown.creative);
    r.rect({0, 0, 1920, 1080}, {24, 26, 31, 1});
    const Rect card{0, -10, 1040, 800};
    r.roundedRect(card, 36, kPaper);
    r.roundedRect({0, card.cy + 210, card.w, 380}, 36, ad.tone);
    // Squares off the lower corners of the coloured header: it covers the header's bottom 60
    // units, more than the corner radius of 36.
    r.rect({0, card.cy + 50, card.w, 60}, ad.tone);
    r.roundedRect({0, card.cy + 230, 220, 220}, 48, kPaper);
    // Smaller by 40 than the white tile under it, so a white rim of 20 stays visible round the
    // icon.
    r.roundedRect({0, card.cy + 230, 180, 180}, 40, ad.tone);
    r.text(std::string(1, ad.headline[0]), {0, card.cy + 230, 180, 180}, 120, kPaper, true);
    r.text(ad.headline, {0, card.cy - 70, card.w - 80, 80}, 64, kInk, true);
    r.text(ad.line, {0, card.cy - 150, card.w - 80, 60}, 40, kGrey);
    const Rect action{0, card.cy - 290, 440, 110};
    r.roundedRect(action, action.h / 2, ad.tone);
    r.text(ad.action, action, 48, kPaper, true);
    testBadge(r, -940, 520, 1.4f);
    closeButton(r, shown);
    // The card ends at y = -410 and this line's box starts at -440, so the note sits on the dark
    // backdrop, where white text can be read.
    if (!note.empty()) r.text(note, {0, -475, 1600, 70}, 44, kPaper, true);
}

void shareSheet(Painter& r, const StartedIntent& intent) {
    r.rect({0, 0, 1920, 1080}, {0, 0, 0, 0.5f});
    const Rect sheet = AndroidSystem::sheetRect();
    // Rounded at the top only: the lower corners lie below the screen's edge.
    r.roundedRect({sheet.cx, sheet.cy - 40, sheet.w, sheet.h + 80}, 40, {248, 249, 250, 1});
    // The panel's shift and extra height cancel out at the top: cy - 40 + (h + 80) / 2 is cy + h /
    // 2. Handle and title can therefore hang from the sheet's own edge.
    const float top = sheet.cy + sheet.h / 2;
    r.roundedRect({0, top - 28, 120, 12}, 6, {189, 193, 198, 1});
    r.text("Share", {0, top - 80, sheet.w - 120, 60}, 44, kInk, true);
    const Rect box = AndroidSystem::sheetTextRect();
    r.roundedRect(box, 24, {232, 234, 237, 1});
    r.text(intent.text, {box.cx, box.cy, box.w - 60, box.h - 40}, 34, kInk, false, TextAlign::Left);
    const Rect close = AndroidSystem::sheetCloseRect();
    r.roundedRect(close, close.h / 2, {26, 115, 232, 1});
    r.text("Close", close, 38, kPaper, true);
}

void toast(Painter& r, const ToastQueue::Toast& shown) {
    const double into = r.now() - shown.shownAt, left = shown.shownAt + shown.seconds - r.now();
    // The nearer end of the toast's life sets the opacity: 0.06 seconds after it appears, or
    // before it goes, fade is 0.06 / 0.15 = 0.4.
    const float fade = static_cast<float>(std::clamp(std::min(into, left) / kToastFade, 0.0, 1.0));
    // Along the screen's bottom edge, under the game's bottom row of buttons.
    constexpr float kSize = 32;
    const Rect band = AndroidSystem::toastBand();
    // Leaves 48 units on each side of the text but never grows past the band. The text box below
    // is only 60 narrower than the pill, so a text that fits has 36 to spare.
    const float width = std::min(band.w, r.textWidth(shown.text, kSize) + 96);
    const Rect pill{band.cx, band.cy, width, band.h};
    r.roundedRect(pill, pill.h / 2, {48, 48, 48, 0.92f * fade});
    r.text(shown.text, {pill.cx, pill.cy, width - 60, pill.h}, kSize, {255, 255, 255, fade});
}

}  // namespace

// Looks both systems up once and keeps unowned pointers, null for an absent module, so the systems
// must outlive this object.
PlatformOverlays::PlatformOverlays(const Systems& systems)
    : ads_(systems.find<AdsSystem>()), android_(systems.find<AndroidSystem>()) {}

// Later calls paint over earlier ones, so a toast stays visible even above an interstitial or the
// share sheet.
void PlatformOverlays::draw(const DrawFrame& frame, DrawSink& sink) const {
    Painter painter(frame, sink);
    if (ads_) {
        for (const BannerState& state : ads_->network().banners()) banner(painter, state);
        if (const auto shown = ads_->network().showing()) interstitial(painter, *shown, ads_->frameNote());
    }
    // Comes after the ads on purpose: they are drawn whether or not the Android module is there.
    if (!android_) return;
    if (const auto sheet = android_->android().shareSheet()) shareSheet(painter, *sheet);
    if (const auto shown = android_->android().toasts().showing()) toast(painter, *shown);
}

}  // namespace eng
