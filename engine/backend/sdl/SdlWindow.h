#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/core/Result.h"

namespace eng {

class Input;

// What the program itself answers among the events of one frame.
struct WindowEvents {
    bool quit = false;
    bool screenshot = false;
};

// The game's desktop window with its SDL renderer (vsync when the driver has it). F11 toggles
// fullscreen here; pointer, touch, text, keys and pads go through `SdlInput` to the engine's input.
class SdlWindow {
public:
    // Expects SDL's video to be initialised. Opens at `place`, fullscreen if it says so.
    static Result<std::unique_ptr<SdlWindow>> open(const std::string& title, const WindowPlacement& place);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    void toggleFullscreen();
    WindowEvents pumpEvents(Input& input, SdlInput& hands);
    // Shows the frame drawn; the pictures shown are counted, for the log's frame rate.
    void present();
    std::uint64_t presented() const { return presented_; }
    // Seconds from the first picture shown to now; 0 before it.
    double secondsShowing() const;
    // Its place now, to open at next time: the windowed place while fullscreen.
    WindowPlacement placement() const;

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

    void windowKey(const SDL_KeyboardEvent& key, WindowEvents& out);
    void enterFullscreen();
    void leaveFullscreen();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool fullscreen_ = false;
    // Without a window manager the window covers the display itself, borderless.
    bool covering_ = false;
    SDL_Rect windowed_{};  // its place and size before fullscreen
    std::uint64_t presented_ = 0;
    std::chrono::steady_clock::time_point firstShown_;
};

}  // namespace eng
