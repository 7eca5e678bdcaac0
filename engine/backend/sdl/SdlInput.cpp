#include "engine/backend/sdl/SdlInput.h"

#include <string>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/core/Input.h"

namespace eng {

namespace {

// A stick pushed past this much of its reach sends its arrow; it must come back inside the
// smaller one before it sends another, so that a stick held at the edge does not flicker.
constexpr int kStickPushed = 16000;
constexpr int kStickBack = 8000;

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
        case SDLK_1:
        case SDLK_KP_1:
            return "1";
        case SDLK_2:
        case SDLK_KP_2:
            return "2";
        case SDLK_3:
        case SDLK_KP_3:
            return "3";
        case SDLK_4:
        case SDLK_KP_4:
            return "4";
        case SDLK_5:
        case SDLK_KP_5:
            return "5";
        case SDLK_p:
            return "P";
        default:
            return nullptr;
    }
}

// Held, these move and delete as they should; the others act once a press (a held Escape would
// pause and resume by turns, a held Enter press one button after another).
bool repeats(SDL_Keycode key) {
    return key == SDLK_BACKSPACE || key == SDLK_DELETE || key == SDLK_LEFT || key == SDLK_RIGHT ||
           key == SDLK_UP || key == SDLK_DOWN || key == SDLK_TAB;
}

const char* padButtonKey(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Enter";
        case SDL_CONTROLLER_BUTTON_B:
            return "Escape";
        case SDL_CONTROLLER_BUTTON_START:
            return "P";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Right";
        default:
            return nullptr;
    }
}

// -1, 0 or 1: where a stick's axis stands now, given where it stood.
int stickPosition(int was, Sint16 value) {
    if (value >= kStickPushed) return 1;
    if (value <= -kStickPushed) return -1;
    if (value > -kStickBack && value < kStickBack) return 0;
    return was;
}

// Mouse positions are in window points; on high-density screens the output has more pixels.
Vec2 mouseAt(int x, int y, const SdlInput::View& view) {
    const Letterbox box = Letterbox::fit(view.outputWidth, view.outputHeight);
    if (view.windowWidth <= 0 || view.windowHeight <= 0) return box.toReference({float(x), float(y)});
    return box.toReference(
        {float(x) * view.outputWidth / view.windowWidth, float(y) * view.outputHeight / view.windowHeight});
}

// Finger positions are fractions of the window.
Vec2 fingerAt(const SDL_TouchFingerEvent& finger, const SdlInput::View& view) {
    const Letterbox box = Letterbox::fit(view.outputWidth, view.outputHeight);
    return box.toReference({finger.x * view.outputWidth, finger.y * view.outputHeight});
}

}  // namespace

SdlInput::SdlInput(Log& log) : log_(log) {
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers_) log_.info(std::string("game controllers are not heard: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlInput::handle(const SDL_Event& event, const View& view, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(event.button, view, input);
            return true;
        // Touches come as finger events; SDL's copies of them as mouse events are dropped.
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.pointerMove(mouseAt(event.motion.x, event.motion.y, view));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            finger(event, view, input);
            return true;
        case SDL_TEXTINPUT:
            input.text(event.text.text);
            return true;
        case SDL_KEYDOWN:
            key(event.key, input);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            padAdded(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            padRemoved(event.cdevice.which, input);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            padButton(event.cbutton, input);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            padAxis(event.caxis, input);
            return true;
        default:
            return false;
    }
}

void SdlInput::mouseButton(const SDL_MouseButtonEvent& button, const View& view, Input& input) {
    if (button.button != SDL_BUTTON_LEFT || button.which == SDL_TOUCH_MOUSEID) return;
    const Vec2 at = mouseAt(button.x, button.y, view);
    if (button.type == SDL_MOUSEBUTTONDOWN)
        input.pointerDown(at);
    else
        input.pointerUp(at);
}

void SdlInput::finger(const SDL_Event& event, const View& view, Input& input) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    const bool isPointer = finger_ && finger_->touch == f.touchId && finger_->finger == f.fingerId;
    if (event.type == SDL_FINGERDOWN) {
        if (finger_) return;
        finger_ = Finger{f.touchId, f.fingerId};
        input.pointerDown(fingerAt(f, view));
        return;
    }
    if (!isPointer) return;
    if (event.type == SDL_FINGERMOTION) {
        input.pointerMove(fingerAt(f, view));
        return;
    }
    finger_.reset();
    input.pointerUp(fingerAt(f, view));
}

void SdlInput::key(const SDL_KeyboardEvent& key, Input& input) {
    const SDL_Keycode code = key.keysym.sym;
    if (key.repeat && !repeats(code)) return;
    if (const char* name = keyName(code)) input.key(name);
}

// SDL announces the pads present at its start as plugged in, so this is the one way they open.
void SdlInput::padAdded(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log_.info(std::string("a game controller was plugged in and cannot be opened: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.count(id)) {
        SDL_GameControllerClose(controller);  // opened twice: SDL counts the openings
        return;
    }
    pads_[id] = Pad{controller};
    const char* name = SDL_GameControllerName(controller);
    log_.info(std::string("game controller plugged in: ") + (name ? name : "unnamed"));
}

void SdlInput::padRemoved(SDL_JoystickID id, Input& input) {
    const auto found = pads_.find(id);
    if (found == pads_.end()) return;
    SDL_GameControllerClose(found->second.controller);
    pads_.erase(found);
    log_.info("game controller unplugged");
    input.key("Pause");
}

void SdlInput::padButton(const SDL_ControllerButtonEvent& button, Input& input) {
    if (!pads_.count(button.which)) return;
    if (const char* name = padButtonKey(button.button)) input.key(name);
}

void SdlInput::padAxis(const SDL_ControllerAxisEvent& axis, Input& input) {
    const auto found = pads_.find(axis.which);
    if (found == pads_.end()) return;
    Pad& pad = found->second;
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        const int now = stickPosition(pad.stickX, axis.value);
        if (now != 0 && now != pad.stickX) input.key(now > 0 ? "Right" : "Left");
        pad.stickX = now;
    }
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        const int now = stickPosition(pad.stickY, axis.value);
        if (now != 0 && now != pad.stickY) input.key(now > 0 ? "Down" : "Up");  // SDL's y grows downwards
        pad.stickY = now;
    }
}

}  // namespace eng
