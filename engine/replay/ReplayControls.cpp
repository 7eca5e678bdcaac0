/*
 * Draws the bar of a playing replay and turns pointer and key events into requests, without
 * changing the replay itself. The owner hands in the state to display through show() and feeds
 * events to handle(), which may return a speed or a close request; a new speed is drawn as chosen
 * only once show() carries it. Hit tests and drawing use the same button rectangles, so a button's
 * picture and its touch area move together. Button numbers are indices into kSpeeds, with kClose
 * just past them.
 */
#include "engine/replay/ReplayControls.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace eng {

namespace {

// Below the lowest lane, between the card row and the opponent's spawners: scenery only.
constexpr Rect kBar{0, -460, 940, 136};
// The first speed button spans 45 to 137 and the third 255 to 347, which leaves 25 units before
// the close button's left edge at 372. A fourth speed would run into it.
constexpr float kSpeedsLeft = 45, kSpeedWidth = 92, kSpeedStep = 105;
constexpr Rect kCloseButton{412, -460, 80, 80};
constexpr Rect kTitleBadge{-366, -430, 164, 52};
constexpr Rect kTrack{-125, -486, 290, 12};

constexpr Color kPanel{22, 28, 40, 0.86f};
constexpr Color kRim{255, 255, 255, 0.3f};
constexpr Color kBadge{229, 57, 53, 1};
constexpr Color kPaper{255, 255, 255, 1};
constexpr Color kDim{205, 212, 224, 1};
constexpr Color kChosen{251, 188, 4, 1};
constexpr Color kInk{32, 33, 36, 1};
constexpr Color kQuiet{255, 255, 255, 0.16f};

std::string resultText(const std::string& result) {
    if (result == "win") return "You won";
    if (result == "loss") return "You lost";
    return result;
}

// Fractions are dropped, so 75.9 seconds reads 1:15, and a negative time reads 0:00. Minutes are
// not folded into hours: 3600 seconds reads 60:00.
std::string clockText(double seconds) {
    const int whole = static_cast<int>(std::max(0.0, seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

Rect moved(Rect r, float dx, float dy) { return {r.cx + dx, r.cy + dy, r.w, r.h}; }

}  // namespace

Rect ReplayControls::barRect() { return kBar; }

// A speed that is none of kSpeeds has no button: an empty rectangle.
Rect ReplayControls::speedButtonRect(int speed) {
    const auto at = std::find(kSpeeds.begin(), kSpeeds.end(), speed);
    if (at == kSpeeds.end()) return {};
    const auto index = static_cast<float>(at - kSpeeds.begin());
    return {kSpeedsLeft + kSpeedWidth / 2 + index * kSpeedStep, kBar.cy, kSpeedWidth, 72};
}

Rect ReplayControls::closeButtonRect() { return kCloseButton; }

void ReplayControls::reset() {
    pressed_ = kNone;
    hovered_ = kNone;
    held_ = false;
}

int ReplayControls::buttonAt(Vec2 point) {
    if (closeButtonRect().contains(point)) return kClose;
    for (size_t i = 0; i < kSpeeds.size(); ++i)
        if (speedButtonRect(kSpeeds[i]).contains(point)) return static_cast<int>(i);
    return kNone;
}

ReplayControls::Request ReplayControls::handle(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            // Kept apart from pressed_ because a press that hits no button also has to stop hover
            // updates until it is released.
            held_ = true;
            pressed_ = buttonAt(event.position);
            return {};
        case InputEvent::Kind::PointerUp:
            held_ = false;
            return release(event.position);
        case InputEvent::Kind::PointerMove:
            // A finger dragged is no mouse resting over a button.
            if (!held_) hovered_ = buttonAt(event.position);
            return {};
        case InputEvent::Kind::Key:
            if (event.text == "Escape") return {Request::Kind::Close};
            return {};
        case InputEvent::Kind::Text:
            return {};
    }
    return {};
}

ReplayControls::Request ReplayControls::release(Vec2 point) {
    // The press is cleared first, so a release anywhere ends it. The kNone test below must stay: a
    // press and a release both off the buttons would compare equal and go on to index kSpeeds with
    // -1.
    const int pressed = std::exchange(pressed_, kNone);
    if (pressed == kNone || buttonAt(point) != pressed) return {};
    if (pressed == kClose) return {Request::Kind::Close};
    return {Request::Kind::Speed, kSpeeds[static_cast<size_t>(pressed)]};
}

Color ReplayControls::buttonTint(int button, Color plain) const {
    if (button == pressed_)
        return {plain.r * 0.78f, plain.g * 0.78f, plain.b * 0.78f, std::min(1.0f, plain.a + 0.2f)};
    if (button != hovered_) return plain;
    // A quarter of the way to white. kQuiet is white already, so there only the alpha shows the
    // hover, going from 0.16 to 0.3.
    return {plain.r + (255 - plain.r) * 0.25f, plain.g + (255 - plain.g) * 0.25f,
            plain.b + (255 - plain.b) * 0.25f, std::min(1.0f, plain.a + 0.14f)};
}

void ReplayControls::draw(const DrawFrame&, DrawSink& sink) const {
    // The rim lies under the whole panel, which is inset by 3 units on each side and so leaves an
    // edge of that width.
    sink.rect({kBar, kRim, kBar.h / 2});
    sink.rect({{kBar.cx, kBar.cy, kBar.w - 6, kBar.h - 6}, kPanel, kBar.h / 2 - 3});
    drawTitle(sink);
    drawProgress(sink);
    drawSpeeds(sink);
    drawClose(sink);
}

void ReplayControls::drawTitle(DrawSink& sink) const {
    sink.rect({kTitleBadge, kBadge, kTitleBadge.h / 2});
    sink.text({"REPLAY", 32, kTitleBadge, kPaper, TextAlign::Center, true});
    const float left = kTitleBadge.cx + kTitleBadge.w / 2 + 18, right = kTrack.cx + kTrack.w / 2;
    const Rect line{(left + right) / 2, kTitleBadge.cy, right - left, kTitleBadge.h};
    sink.text({resultText(shown_.result), 36, line, kPaper, TextAlign::Left, true});
}

void ReplayControls::drawProgress(DrawSink& sink) const {
    const float left = -448, right = kTrack.cx - kTrack.w / 2 - 12;
    const std::string time = clockText(shown_.watchedSeconds) + " / " + clockText(shown_.matchSeconds);
    sink.text({time, 28, {(left + right) / 2, kTrack.cy, right - left, 40}, kDim, TextAlign::Left});
    sink.rect({kTrack, kQuiet, kTrack.h / 2});
    // A match of length zero counts as nothing watched instead of dividing by zero. With 30 of 120
    // seconds watched, filled is 72.5 and its centre lies 36.25 right of the track's left end.
    const double part = shown_.matchSeconds > 0 ? shown_.watchedSeconds / shown_.matchSeconds : 0;
    const float filled = kTrack.w * static_cast<float>(std::clamp(part, 0.0, 1.0));
    if (filled < 1) return;
    const float start = kTrack.cx - kTrack.w / 2;
    sink.rect({{start + filled / 2, kTrack.cy, filled, kTrack.h}, kChosen, kTrack.h / 2});
}

void ReplayControls::drawSpeeds(DrawSink& sink) const {
    for (size_t i = 0; i < kSpeeds.size(); ++i) {
        const Rect button = speedButtonRect(kSpeeds[i]);
        const bool chosen = kSpeeds[i] == shown_.speed;
        const int index = static_cast<int>(i);
        sink.rect({button, buttonTint(index, chosen ? kChosen : kQuiet), 20});
        sink.text(
            {std::to_string(kSpeeds[i]) + "x", 34, button, chosen ? kInk : kPaper, TextAlign::Center, true});
    }
}

void ReplayControls::drawClose(DrawSink& sink) const {
    sink.rect({kCloseButton, buttonTint(kClose, kQuiet), kCloseButton.h / 2});
    sink.text({"\u00d7", 58, moved(kCloseButton, 0, 3), kPaper, TextAlign::Center, true});
}

}  // namespace eng
