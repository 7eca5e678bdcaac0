#include "engine/backend/sdl/SdlWindow.h"

#include "engine/core/Input.h"

namespace eng {

namespace {

// The engine's names of the keys that game code and the user interface listen to.
const char* keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_TAB:
            return "Tab";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_SPACE:
            return "Space";
        default:
            return nullptr;
    }
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::open(const std::string& title, const WindowPlacement& place) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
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

WindowEvents SdlWindow::pumpEvents(Input& input) {
    WindowEvents out;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Letterbox box = Letterbox::fit(outputWidth, outputHeight);
    auto fingerAt = [&](const SDL_TouchFingerEvent& f) {
        return box.toReference({f.x * outputWidth, f.y * outputHeight});
    };
    auto mouseAt = [&](int x, int y) {
        return box.toReference(windowToPixels(static_cast<float>(x), static_cast<float>(y)));
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            // Touches come as finger events; SDL's copies of them as mouse events are dropped.
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                    input.pointerDown(mouseAt(event.button.x, event.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
                    input.pointerUp(mouseAt(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointerMove(mouseAt(event.motion.x, event.motion.y));
                break;
            case SDL_FINGERDOWN:
                input.pointerDown(fingerAt(event.tfinger));
                break;
            case SDL_FINGERUP:
                input.pointerUp(fingerAt(event.tfinger));
                break;
            case SDL_FINGERMOTION:
                input.pointerMove(fingerAt(event.tfinger));
                break;
            case SDL_TEXTINPUT:
                input.text(event.text.text);
                break;
            case SDL_KEYDOWN:
                handleKey(event.key, input, out);
                break;
            default:
                break;
        }
    }
    return out;
}

// Mouse positions are in window points; on high-density screens the output has more pixels.
Vec2 SdlWindow::windowToPixels(float x, float y) const {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) return {x, y};
    return {x * outputWidth / windowWidth, y * outputHeight / windowHeight};
}

void SdlWindow::handleKey(const SDL_KeyboardEvent& key, Input& input, WindowEvents& out) {
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11 && !key.repeat) toggleFullscreen();
    if (code == SDLK_F12 && !key.repeat) out.screenshot = true;
    // Held, Escape would pause and resume by turns; typing keys repeat as they should.
    if (code == SDLK_ESCAPE && key.repeat) return;
    if (const char* name = keyName(code)) input.key(name);
}

}  // namespace eng
