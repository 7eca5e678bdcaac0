/*
 * Draws the phone's own interface over the game in each frame, from state it only reads. The draw
 * method asks the runtime for the open share sheet and the current toast, and hands each one that
 * exists to a helper with a Painter made for that frame. With neither present, nothing is painted.
 */
#include "engine/android/AndroidOverlay.h"

#include <algorithm>

#include "engine/android/AndroidSystem.h"
#include "engine/core/Painter.h"

namespace eng {

namespace {

constexpr double kToastFade = 0.15;

void shareSheet(Painter& r, const StartedIntent& intent) {
    r.rect({0, 0, 1920, 1080}, {0, 0, 0, 0.5f});
    const Rect sheet = AndroidSystem::sheetRect();
    // Rounded at the top only: the lower corners lie below the screen's edge.
    r.roundedRect({sheet.cx, sheet.cy - 40, sheet.w, sheet.h + 80}, 40, {248, 249, 250, 1});
    // Y grows upwards, so the top edge is the centre plus half the height, and the handle and
    // title are placed by subtracting from it.
    const float top = sheet.cy + sheet.h / 2;
    r.roundedRect({0, top - 28, 120, 12}, 6, {189, 193, 198, 1});
    r.text("Share", {0, top - 80, sheet.w - 120, 60}, 44, kPlatformInk, true);
    const Rect box = AndroidSystem::sheetTextRect();
    r.roundedRect(box, 24, {232, 234, 237, 1});
    r.text(intent.text, {box.cx, box.cy, box.w - 60, box.h - 40}, 34, kPlatformInk, false, TextAlign::Left);
    const Rect close = AndroidSystem::sheetCloseRect();
    r.roundedRect(close, close.h / 2, {26, 115, 232, 1});
    r.text("Close", close, 38, kPlatformPaper, true);
}

void toast(Painter& r, const ToastQueue::Toast& shown) {
    const double into = r.now() - shown.shownAt, left = shown.shownAt + shown.seconds - r.now();
    // The nearer end of the toast's life sets the opacity: 0.06 s after it appears, or before it
    // ends, fade is 0.06 / 0.15 = 0.4, and the pill's alpha 0.92 * 0.4 = 0.368.
    const float fade = static_cast<float>(std::clamp(std::min(into, left) / kToastFade, 0.0, 1.0));
    // Along the screen's bottom edge, under the game's bottom row of buttons.
    constexpr float kSize = 32;
    const Rect band = AndroidSystem::toastBand();
    // The pill fits its text with 48 units to spare on each side, but never grows wider than the
    // band.
    const float width = std::min(band.w, r.textWidth(shown.text, kSize) + 96);
    const Rect pill{band.cx, band.cy, width, band.h};
    r.roundedRect(pill, pill.h / 2, {48, 48, 48, 0.92f * fade});
    r.text(shown.text, {pill.cx, pill.cy, width - 60, pill.h}, kSize, {255, 255, 255, fade});
}

}  // namespace

void AndroidOverlay::draw(const DrawFrame& frame, DrawSink& sink) const {
    Painter painter(frame, sink);
    if (const auto sheet = android_.shareSheet()) shareSheet(painter, *sheet);
    if (const auto shown = android_.toasts().showing()) toast(painter, *shown);
}

}  // namespace eng
