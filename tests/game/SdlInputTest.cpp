/*
 * Feeds made-up touch, key and pad input through SDL's event queue into an SdlInput and checks
 * what the game does with it. Helpers such as finger() and keyDown() queue events, deliver()
 * passes the queue to hands_, which adds to the runtime's pending input, and a frame lets the
 * scene act on it. Checks of pending events therefore come before the frame, checks of lanes and
 * canvases after it. Pad helpers set a virtual joystick's state instead, from which SDL makes
 * events when pumped. Table tests call SetUp() again for each case, so it also clears up after the
 * case before.
 */
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/core/ClassInfo.h"
#include "tests/game/GameScene.h"

namespace {

// Synthetic SDL events through SDL's own queue and the window's translation of them, into the
// real scene on the headless runtime: fingers as a touch screen sends them, and a game controller
// plugged in and out as SDL's virtual pads are.
class SdlInputTest : public GameScene {
protected:
    static constexpr eng::SdlInput::View kView{1280, 720, 1280, 720};

    // SDL counts inits and quits of a subsystem, so this pair keeps the event queue up for the
    // whole suite, however often the tests build and drop an SdlInput.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Again for each case of a table: a fresh app, with no pad plugged in.
    void SetUp() override {
        while (!pads_.empty()) unplug();
        // Pads go first because unplug() delivers events through hands_ and runs a frame. hands_
        // was given the old app's log, so it is dropped before GameScene::SetUp() and rebuilt on
        // the new runtime after it. On a test's first SetUp() pads_ is empty, so the still null
        // hands_ is not used.
        hands_.reset();
        GameScene::SetUp();
        hands_ = std::make_unique<eng::SdlInput>(runtime().log());
    }
    void TearDown() override {
        while (!pads_.empty()) unplug();
        // Same order as in SetUp(): pads while hands_ and the runtime still work, then hands_,
        // then the scene whose log it was given.
        hands_.reset();
        GameScene::TearDown();
    }

    // Whatever SDL has queued, as the window's loop takes it.
    void deliver() {
        // A virtual pad's new state turns into events when SDL updates its joysticks, which
        // pumping does.
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) hands_->handle(event, kView, runtime().input());
    }
    void deliverAndRun() {
        deliver();
        finishFrame();
    }

    // Aims at the centre of the object's world rect as it is now, not when the event is delivered,
    // so the object must already be in place. World units are scaled by 100 for the letterbox,
    // which gives a pixel; SDL reports fingers as fractions from 0 to 1, so the pixel is divided
    // by the output size. Pixel x 640 of 1280 becomes 0.5.
    void finger(Uint32 type, SDL_FingerID id, const std::string& path) {
        const eng::Rect at = object(path).transform().worldRect();
        const eng::Vec2 pixel =
            eng::Letterbox::fit(kView.outputWidth, kView.outputHeight).toPixel({at.cx * 100, at.cy * 100});
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = pixel.x / kView.outputWidth;
        event.tfinger.y = pixel.y / kView.outputHeight;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // No key-up is ever sent: a held key is a second key-down with the repeat flag set.
    void keyDown(SDL_Keycode code, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Reads the queue without emptying it. Call it between deliver() and the next frame.
    std::vector<std::string> pendingKeys() {
        std::vector<std::string> keys;
        for (const eng::InputEvent& event : runtime().input().pending())
            if (event.kind == eng::InputEvent::Kind::Key) keys.push_back(event.text);
        return keys;
    }

    // A pad of SDL's own kind, its buttons and axes numbered as the GameController API's.
    void plugIn() {
        // With axes and buttons numbered as the controller API's, padPress() and stick() can pass
        // SDL_GameController values straight to the joystick calls.
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "test pad";
        const int device = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(device, 0) << SDL_GetError();
        // The test's own handle, needed to set the pad's state; hands_ learns of the pad from the
        // events delivered below.
        SDL_Joystick* joystick = SDL_JoystickOpen(device);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        pads_.push_back(joystick);
        deliverAndRun();
    }
    void unplug() {
        SDL_Joystick* joystick = pads_.back();
        pads_.pop_back();
        // The id is read while the handle is still open. Detaching takes a device index, which can
        // shift as pads come and go, so the index is looked up from the id.
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int device = 0; device < SDL_NumJoysticks(); ++device)
            if (SDL_JoystickGetDeviceInstanceID(device) == id) SDL_JoystickDetachVirtual(device);
        deliverAndRun();
    }
    // Press and release need a delivery each. Set back before SDL looks, the button would seem
    // never to have changed and no event would come.
    void padPress(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pads_.back(), button, SDL_PRESSED);
        deliverAndRun();
        SDL_JoystickSetVirtualButton(pads_.back(), button, SDL_RELEASED);
        deliverAndRun();
    }
    // The axis keeps this value until the next call, as a stick held in place does.
    void stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pads_.back(), axis, value);
        deliverAndRun();
    }

    void startMatch() {
        click("HomeCanvas/PlayOfflineBtn");
        runSeconds(1);
    }
    static std::string lane(int n) { return "BattleCanvas/playArea/Lane" + std::to_string(n); }
    // The lane of the last tap, "" before any: the director's pending lane, as the driver reads it.
    std::string tappedLane() {
        // The field is read by name as JSON. A string is the path of an object inside the tapped
        // lane, so its parent gives the lane's name; any other value means no tap yet.
        const nlohmann::json marker = director().classInfo()->field("objTOFade")->read(director());
        return marker.is_string() ? object(marker.get<std::string>()).parent()->name() : "";
    }
    std::vector<eng::InputEvent::Kind> pendingKinds() {
        std::vector<eng::InputEvent::Kind> kinds;
        for (const eng::InputEvent& event : runtime().input().pending()) kinds.push_back(event.kind);
        return kinds;
    }
    std::string cursorLane() {
        const eng::SceneObject* at = runtime().system<eng::UiSystem>()->cursorLane().get();
        return at ? at->name() : "";
    }

    std::unique_ptr<eng::SdlInput> hands_;
    // Handles opened by plugIn(), newest last; padPress(), stick() and unplug() act on the last
    // one and need at least one.
    std::vector<SDL_Joystick*> pads_;
};

using Kind = eng::InputEvent::Kind;

// Down and up reach the game in the same frame and still count as a tap. The second tap uses a new
// finger id, so lifting finger 7 must have freed the pointer for finger 8.
TEST_F(SdlInputTest, AFingerTapPressesAButtonAndTapsALane) {
    finger(SDL_FINGERDOWN, 7, "HomeCanvas/PlayOfflineBtn");
    finger(SDL_FINGERUP, 7, "HomeCanvas/PlayOfflineBtn");
    deliverAndRun();
    runSeconds(1);
    ASSERT_TRUE(shown("PlayCanvas"));
    finger(SDL_FINGERDOWN, 8, lane(2));
    finger(SDL_FINGERUP, 8, lane(2));
    deliverAndRun();
    EXPECT_EQ(tappedLane(), "Lane2");
}

// In the first case finger 1 goes down on lane 2 and becomes the pointer; finger 2's down and up
// on lane 4 add nothing, and finger 1's lift completes the tap. So two events are pending out of
// four, and the tap is on Lane2. The second case shows that finger 2 does not inherit the pointer
// when finger 1 lifts before it.
TEST_F(SdlInputTest, OnlyTheFirstFingerDownIsThePointer) {
    struct Touch {
        Uint32 type;
        SDL_FingerID finger;
        int lane;
    };
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        std::vector<Kind> reaching;
    };
    const std::vector<Case> cases{
        {"the second lifts first",
         {{SDL_FINGERDOWN, 1, 2}, {SDL_FINGERDOWN, 2, 4}, {SDL_FINGERUP, 2, 4}, {SDL_FINGERUP, 1, 2}},
         {Kind::PointerDown, Kind::PointerUp}},
        {"the first lifts first",
         {{SDL_FINGERDOWN, 1, 2}, {SDL_FINGERDOWN, 2, 4}, {SDL_FINGERUP, 1, 2}, {SDL_FINGERUP, 2, 4}},
         {Kind::PointerDown, Kind::PointerUp}},
        {"the second moves about",
         {{SDL_FINGERDOWN, 1, 2}, {SDL_FINGERDOWN, 2, 4}, {SDL_FINGERMOTION, 2, 5}, {SDL_FINGERUP, 1, 2}},
         {Kind::PointerDown, Kind::PointerUp}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMatch();
        for (const Touch& t : c.touches) finger(t.type, t.finger, lane(t.lane));
        // The kinds must be compared before finishFrame(), which lets the game act on the tap that
        // tappedLane() then reads.
        deliver();
        EXPECT_EQ(pendingKinds(), c.reaching);
        finishFrame();
        EXPECT_EQ(tappedLane(), "Lane2");
    }
}

// Had finger 2 taken over the pointer, the press on PlayOfflineBtn would have been lost or the
// login popup opened by PlayOnlineBtn.
TEST_F(SdlInputTest, ASecondFingerDoesNotCancelTheFirstsPressOfAButton) {
    finger(SDL_FINGERDOWN, 1, "HomeCanvas/PlayOfflineBtn");
    finger(SDL_FINGERDOWN, 2, "HomeCanvas/PlayOnlineBtn");
    finger(SDL_FINGERUP, 2, "HomeCanvas/PlayOnlineBtn");
    finger(SDL_FINGERUP, 1, "HomeCanvas/PlayOfflineBtn");
    deliverAndRun();
    runSeconds(1);
    EXPECT_TRUE(shown("PlayCanvas"));
    EXPECT_FALSE(shown("PopupCanvas/loginCanvas"));
}

TEST_F(SdlInputTest, KeysReachTheGameByTheirNamesAndOnlyMovingKeysRepeat) {
    struct Case {
        const char* name;
        std::vector<std::pair<SDL_Keycode, bool>> presses;  // the key, and whether SDL repeats it
        std::vector<std::string> reaching;
    };
    const std::vector<Case> cases{
        {"digits, on the row and the keypad", {{SDLK_4, false}, {SDLK_KP_2, false}}, {"4", "2"}},
        {"P and Space", {{SDLK_p, false}, {SDLK_SPACE, false}}, {"P", "Space"}},
        {"a held Enter presses once", {{SDLK_RETURN, false}, {SDLK_RETURN, true}}, {"Enter"}},
        {"a held digit taps once", {{SDLK_3, false}, {SDLK_3, true}}, {"3"}},
        {"a held arrow goes on", {{SDLK_DOWN, false}, {SDLK_DOWN, true}}, {"Down", "Down"}},
        {"F11 and F12 are the window's", {{SDLK_F11, false}, {SDLK_F12, false}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [code, repeat] : c.presses) keyDown(code, repeat);
        deliver();
        EXPECT_EQ(pendingKeys(), c.reaching);
    }
    // The table stops at the pending names; this last part follows one key through a frame to the
    // lane it taps.
    SetUp();
    startMatch();
    keyDown(SDLK_4);
    deliverAndRun();
    EXPECT_EQ(tappedLane(), "Lane4");
}

// The cursor starts out on Lane3, hidden. A direction shows and moves it in one press, so up gives
// Lane2 and two downs give Lane5, while a first A shows it on Lane3 and taps nothing.
TEST_F(SdlInputTest, APadPluggedInMidMatchMovesTheCursorAndTapsWithA) {
    struct Case {
        const char* name;
        std::vector<SDL_GameControllerButton> buttons;
        std::string cursor, tapped;
    };
    const std::vector<Case> cases{
        {"up on the d-pad, then A",
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_A},
         "Lane2",
         "Lane2"},
        {"down twice, then A",
         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A},
         "Lane5",
         "Lane5"},
        {"a first A only shows the cursor", {SDL_CONTROLLER_BUTTON_A}, "Lane3", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMatch();
        plugIn();
        ASSERT_EQ(hands_->padsOpen(), 1u);
        for (const SDL_GameControllerButton button : c.buttons) padPress(button);
        EXPECT_EQ(cursorLane(), c.cursor);
        EXPECT_EQ(tappedLane(), c.tapped);
    }
}

// The first push steps from Lane3 to Lane2. Easing back to -12000 is not enough to arm the stick
// again, so -31000 adds no step; a return to 0 is, so the next push reaches Lane1.
TEST_F(SdlInputTest, TheStickMovesOnceAPushAndMustComeBackBeforeTheNext) {
    startMatch();
    plugIn();
    // Pushed up, wavering short of centre, pushed again: one step.
    for (const Sint16 value : {-30000, -20000, -12000, -31000}) stick(SDL_CONTROLLER_AXIS_LEFTY, value);
    EXPECT_EQ(cursorLane(), "Lane2");
    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32767);
    EXPECT_EQ(cursorLane(), "Lane1");
    // No centre reading comes between, yet changing sides counts as a new push and steps down from
    // Lane1.
    stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // flicked straight down
    EXPECT_EQ(cursorLane(), "Lane2");
}

TEST_F(SdlInputTest, StartPausesBBacksOutAndAPressesTheFocusedButton) {
    plugIn();
    padPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus, on PLAY OFFLINE
    padPress(SDL_CONTROLLER_BUTTON_A);
    runSeconds(1);
    ASSERT_TRUE(shown("PlayCanvas"));
    padPress(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(shown("PauseCanvas"));
    padPress(SDL_CONTROLLER_BUTTON_B);
    // Leaving the pause canvas is given a second of frames before the checks, which cover both the
    // canvas and the scene's own paused state.
    runSeconds(1);
    EXPECT_FALSE(shown("PauseCanvas"));
    EXPECT_FALSE(scene().paused());
}

// The same unplugging is tried at home, where it must not pause, and in a match, where it must.
// The pad plugged in afterwards has to resume the match, move the cursor and tap, so nothing may
// stay bound to the pad that left.
TEST_F(SdlInputTest, UnpluggingThePadPausesTheMatchAndAnotherTakesOver) {
    plugIn();
    unplug();
    EXPECT_EQ(hands_->padsOpen(), 0u);
    EXPECT_FALSE(shown("PauseCanvas"));  // nothing to pause at home
    startMatch();
    plugIn();
    unplug();
    EXPECT_TRUE(shown("PauseCanvas"));
    plugIn();
    EXPECT_EQ(hands_->padsOpen(), 1u);
    padPress(SDL_CONTROLLER_BUTTON_START);  // resumes
    runSeconds(1);
    EXPECT_FALSE(shown("PauseCanvas"));
    padPress(SDL_CONTROLLER_BUTTON_DPAD_UP);
    padPress(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(tappedLane(), "Lane2");
}

}  // namespace
