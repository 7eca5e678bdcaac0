#include "engine/backend/sdl/SdlWindow.h"

namespace eng {

namespace {

// The software renderer: measured under Xvfb at 1920 x 1080, a busy match takes a quarter of one
// core with it, against 1.3 to 1.7 cores with OpenGL on Mesa's CPU rasteriser; and it draws the very
// pixels of the offscreen pictures. Its window picture goes to X directly: through SDL's default
// OpenGL texture that alone costs a core and a half. A renderer named in SDL_RENDER_DRIVER wins.
void preferSoftwareDrawing() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::open(const std::string& title, const WindowPlacement& place) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    preferSoftwareDrawing();
    // High-density screens give the renderer more pixels than the window has points; the picture
    // is drawn at the pixel size (SDL_GetRendererOutputSize), so it stays sharp.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return Result<std::unique_ptr<SdlWindow>>::failure(std::string("cannot open the window: ") +
                                                           SDL_GetError());
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        const std::string error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return Result<std::unique_ptr<SdlWindow>>::failure(error);
    }
    SDL_StartTextInput();
    std::unique_ptr<SdlWindow> opened(new SdlWindow(window, renderer));
    if (place.fullscreen) opened->toggleFullscreen();
    return opened;
}

WindowPlacement SdlWindow::placement() const {
    if (fullscreen_) return {windowed_.x, windowed_.y, windowed_.w, windowed_.h, true};
    WindowPlacement place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.width, &place.height);
    return place;
}

SdlWindow::~SdlWindow() {
    SDL_StopTextInput();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void SdlWindow::present() {
    SDL_RenderPresent(renderer_);
    if (presented_++ == 0) firstShown_ = std::chrono::steady_clock::now();
}

double SdlWindow::secondsShowing() const {
    if (presented_ == 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - firstShown_).count();
}

// Fullscreen and back always shows the whole picture, letterboxed.
void SdlWindow::toggleFullscreen() {
    if (fullscreen_)
        leaveFullscreen();
    else
        enterFullscreen();
    fullscreen_ = !fullscreen_;
}

// A window manager frames its windows and makes one fullscreen when asked. Without one, SDL takes
// the window for fullscreen all the same while it keeps its size, and the picture drawn for the
// whole display is cut to the window: the window then covers the display itself.
void SdlWindow::enterFullscreen() {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                        top + left + bottom + right > 0;
    covering_ = !framed;
    if (framed) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
}

// The size and place it had, given back explicitly: without a window manager SDL keeps the
// fullscreen size.
void SdlWindow::leaveFullscreen() {
    if (covering_)
        SDL_SetWindowBordered(window_, SDL_TRUE);
    else
        SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

// The window answers quitting, F11 and F12 itself; the rest is input.
WindowEvents SdlWindow::pumpEvents(Input& input, SdlInput& hands) {
    WindowEvents out;
    SdlInput::View view;
    SDL_GetRendererOutputSize(renderer_, &view.outputWidth, &view.outputHeight);
    SDL_GetWindowSize(window_, &view.windowWidth, &view.windowHeight);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) out.quit = true;
        if (event.type == SDL_KEYDOWN) windowKey(event.key, out);
        hands.handle(event, view, input);
    }
    return out;
}

void SdlWindow::windowKey(const SDL_KeyboardEvent& key, WindowEvents& out) {
    if (key.repeat) return;
    if (key.keysym.sym == SDLK_F11) toggleFullscreen();
    if (key.keysym.sym == SDLK_F12) out.screenshot = true;
}

}  // namespace eng
