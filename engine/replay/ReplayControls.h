#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/core/Drawable.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"

namespace eng {

// The bar a playing replay shows below the lanes: that it is a replay, of which result, how far
// it has come, the speeds (the current one drawn as chosen) and a close button. It is the only
// thing the player's own pointer and Escape reach while a replay plays.
class ReplayControls final : public Drawable {
public:
    static constexpr std::array<int, 3> kSpeeds{1, 2, 4};

    // What the player asked for with one event.
    struct Request {
        enum class Kind { None, Speed, Close };
        Kind kind = Kind::None;
        int speed = 1;
    };
    // What the bar shows, as of the last frame.
    struct Shown {
        std::string result;  // the recording's: "win" or "loss"
        double watchedSeconds = 0;
        double matchSeconds = 0;
        int speed = 1;
    };

    // Reference units, as the pointer's events come.
    static Rect barRect();
    static Rect speedButtonRect(int speed);
    static Rect closeButtonRect();

    // A new replay: no press held over from the last one.
    void reset();
    void show(Shown shown) { shown_ = std::move(shown); }
    // A press on a button acts when it is released on the same button; Escape closes.
    Request handle(const InputEvent& event);

    void draw(const DrawFrame& frame, DrawSink& sink) const override;

private:
    static constexpr int kNone = -1;
    static constexpr int kClose = static_cast<int>(kSpeeds.size());

    // The button under the point (an index into kSpeeds, or kClose), else kNone.
    static int buttonAt(Vec2 point);
    Request release(Vec2 point);
    void drawTitle(DrawSink& sink) const;
    void drawSpeeds(DrawSink& sink) const;
    void drawClose(DrawSink& sink) const;
    void drawProgress(DrawSink& sink) const;
    // How a button looks now: held down, under a resting mouse, or neither.
    Color buttonTint(int button, Color plain) const;

    Shown shown_;
    int pressed_ = kNone;
    int hovered_ = kNone;
    bool held_ = false;
};

}  // namespace eng
