#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "engine/core/Log.h"

namespace eng {

class Input;

// SDL's input events as the engine's, in reference units: the mouse and the first finger down as
// the pointer (a second finger neither taps nor cancels the first's press), keys by the engine's
// names, typed text, and game controllers through SDL's GameController API as the keys their
// buttons stand for (A Enter, B Escape, Start P, the d-pad and the left stick the arrows). Pads
// are opened as they are plugged in and closed as they are unplugged; one unplugged pauses a
// running match ("Pause"), so that the player who loses it does not lose the match too.
class SdlInput {
public:
    // Where positions land: the renderer's output in pixels, the window in points.
    struct View {
        int outputWidth = 0, outputHeight = 0;
        int windowWidth = 0, windowHeight = 0;
    };

    // Starts SDL's game controller subsystem; without it, pads are not heard and the log says so.
    explicit SdlInput(Log& log);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Passes the event on when it is input; false for the others (quit, window events).
    bool handle(const SDL_Event& event, const View& view, Input& input);
    size_t padsOpen() const { return pads_.size(); }

private:
    // An open pad, with where its stick stands (-1, 0 or 1 on each axis) so that pushing it sends
    // one arrow and it must come back before it sends another.
    struct Pad {
        SDL_GameController* controller = nullptr;
        int stickX = 0, stickY = 0;
    };
    struct Finger {
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };

    void mouseButton(const SDL_MouseButtonEvent& button, const View& view, Input& input);
    void finger(const SDL_Event& event, const View& view, Input& input);
    void key(const SDL_KeyboardEvent& key, Input& input);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id, Input& input);
    void padButton(const SDL_ControllerButtonEvent& button, Input& input);
    void padAxis(const SDL_ControllerAxisEvent& axis, Input& input);

    Log& log_;
    bool controllers_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
    std::optional<Finger> finger_;  // the finger that is the pointer, while it is down
};

}  // namespace eng
