/*
 * Clicks through the home screen's menus and popups and checks what is shown, heard and stored.
 * Sign-ins go to a simulated account service that answers only after some simulated time, so a
 * test runs the clock on before it looks at the result. An avatar and a name are chosen through
 * the picker, and a frame is finished before the step that takes them over. soundsPlayed() hands
 * over the sounds since its last call, which is why several tests call it just before the action
 * they listen to. Popups hide 0.7 s after their close, and the waits of 0.75 s step past that.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Assets/Scripts/Profile_Picture_Avatar.h"
#include "engine/assets/ClassRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/signin/SignInSystem.h"
#include "tests/game/GameScene.h"

namespace {

// The home screen's menus and popups, on the real scene.
class MenusTest : public GameScene {
protected:
    static constexpr const char* kSettings = "PopupCanvas/settingCanvas";
    static constexpr const char* kLogin = "PopupCanvas/loginCanvas";
    // HomeCanvas/LoginBtn opens kLogin while signed out and this one while signed in.
    static constexpr const char* kProfile = "PopupCanvas/profileCanvas";
    static constexpr const char* kLoginAvatar = "HomeCanvas/LoginBtn/frame/avatar";
    static constexpr const char* kLoginCaption = "HomeCanvas/LoginBtn/caption";
    // The toggle button's own background. The badge and icon on top of it are separate objects,
    // which toggleSays() reads.
    static constexpr const char* kOnSprite = "Art/ui/btn_round_green.svg";
    static constexpr const char* kOffSprite = "Art/ui/btn_round_grey.svg";

    // Tests reach the account service here to make it refuse and to count the requests still
    // unanswered.
    eng::SimulatedSignIn& accounts() { return runtime().system<eng::SignInSystem>()->service(); }
    std::string spritePath(const std::string& path) {
        const eng::Sprite& s = imageAt(path).sprite();
        return s ? s->path : "";
    }
    // Reads the image the identity holder displays, which is separate from its SelfProfile field;
    // the tests compare both.
    std::string identityPicture() {
        const eng::Sprite& s = identity().object().getComponent<eng::Image>()->sprite();
        return s ? s->path : "";
    }
    std::string identityLabel() { return identity().object().child(0)->getComponent<eng::Text>()->text(); }
    // Looked up on every call, so no reference is kept across a reload or restart. The scene must
    // hold a picker, as the result is dereferenced unchecked.
    Profile_Picture_Avatar& picker() { return *scene().findObjectOfType<Profile_Picture_Avatar>(); }
    // What a settings toggle says of its state, when exactly one of its two looks shows: the word
    // on its badge and its icon.
    std::string toggleSays(const std::string& toggle) {
        const std::string at = std::string(kSettings) + "/panel/" + toggle + "/";
        // No test expects this text, so a toggle showing both looks or neither fails with a
        // readable message. A proper answer reads like "ON Art/ui/icon_sound_on.svg".
        if (shown(at + "on") == shown(at + "off")) return "both looks or none";
        const std::string look = at + (shown(at + "on") ? "on" : "off");
        return label(look + "/badge/word") + " " + spritePath(look + "/icon");
    }
    // The music plays from the identity holder's own audio source.
    float musicVolume() { return identity().object().getComponent<eng::AudioSource>()->volume(); }

    // The sign-in through the login popup, as far as the account service's answer.
    void signInWith(const std::string& button) {
        click("HomeCanvas/LoginBtn");
        // Holds only while signed out, because the same button otherwise opens the profile popup.
        // A test that signs in twice has to log out in between.
        ASSERT_TRUE(shown(kLogin));
        click(std::string(kLogin) + "/panel/" + button);
        // Long enough for the answer: it is still outstanding 0.6 s after the press and in by 1.3
        // s, as ASignInUnderWaySaysSoUntilItsAnswer shows.
        runSeconds(1.3);
    }
};

TEST_F(MenusTest, EveryButtonOfEveryScreenCallsAnOperationOfItsClass) {
    int buttons = 0;
    std::vector<eng::SceneObject*> objects;
    // A depth-first walk with its own stack. It never asks whether an object is active, so buttons
    // in closed popups are checked too.
    for (const auto& root : scene().roots()) objects.push_back(root.get());
    while (!objects.empty()) {
        eng::SceneObject& object = *objects.back();
        objects.pop_back();
        for (const auto& child : object.children()) objects.push_back(child.get());
        if (const auto* button = object.getComponent<eng::Button>()) {
            ++buttons;
            const std::string operation = button->onClick().text();
            EXPECT_FALSE(operation.empty()) << object.path() << " calls nothing";
            const eng::Component* receiver = button->receiver();
            // An assertion and not an expectation, because the lines after it dereference the
            // receiver.
            ASSERT_NE(receiver, nullptr) << object.path() << ": no " << operation;
            ASSERT_NE(receiver->classInfo(), nullptr) << object.path();
            // Keeps what follows the first dot: "GameManager.helpBack" gives "helpBack". Without a
            // dot, find() returns npos, and adding 1 wraps to 0, so the whole text is kept.
            const std::string name = operation.substr(operation.find('.') + 1);
            EXPECT_TRUE(receiver->classInfo()->operations.count(name)) << object.path() << ": " << operation;
        }
    }
    // A lower bound, so that a walk that finds hardly any buttons can't pass by having nothing to
    // check.
    EXPECT_GE(buttons, 40);
}

TEST_F(MenusTest, EachPopupOpensFromItsButtonAndClosesWithPopBack) {
    struct Case {
        const char* opener;
        const char* popup;
    };
    const std::vector<Case> cases = {
        {"HomeCanvas/settingsBtn", kSettings},
        {"HomeCanvas/helpBtn", "PopupCanvas/helpCanvas"},
        {"HomeCanvas/wifiBtn", "PopupCanvas/Wifi_Multicanvas"},
        {"HomeCanvas/profileBtn", "PopupCanvas/Profile_Popup"},
        {"HomeCanvas/LoginBtn", kLogin},
    };
    for (const Case& c : cases) {
        click(c.opener);
        ASSERT_TRUE(shown(c.popup)) << c.opener;
        runSeconds(0.5);
        // Drops the sounds of the opening, leaving only the close button's click to be compared.
        soundsPlayed();
        click(std::string(c.popup) + "/panel/closeBtn");
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/button.wav"}) << c.popup;
        EXPECT_TRUE(object(c.popup).getComponent<eng::Animator>()->isPlaying()) << c.popup << ": popBack";
        // 0.65 s and then 0.1 s more put the two checks at 0.65 and 0.75 s, on either side of the
        // 0.7 s at which the popup hides.
        runSeconds(0.65);
        EXPECT_TRUE(shown(c.popup)) << c.popup << " hides only after 0.7 s";
        runSeconds(0.1);
        EXPECT_FALSE(shown(c.popup)) << c.popup;
    }
}

// Each toggle is checked in two ways, by its background and by its badge and icon, since the two
// could disagree.
TEST_F(MenusTest, SettingsShowTheTogglesAsTheyStandAndClickThrice) {
    click("HomeCanvas/settingsBtn");
    EXPECT_EQ(soundsPlayed().size(), 3u) << "the opening click and one per toggle refreshed";
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/soundBtn"), kOnSprite);
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/musicBtn"), kOnSprite);
    EXPECT_EQ(toggleSays("soundBtn"), "ON Art/ui/icon_sound_on.svg");
    EXPECT_EQ(toggleSays("musicBtn"), "ON Art/ui/icon_music_on.svg");

    click(std::string(kSettings) + "/panel/soundBtn");
    EXPECT_FALSE(GameManager::isSound);
    EXPECT_TRUE(soundsPlayed().empty()) << "switching sound off is silent";
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/soundBtn"), kOffSprite);
    EXPECT_EQ(toggleSays("soundBtn"), "OFF Art/ui/icon_sound_off.svg");
    click(std::string(kSettings) + "/panel/soundBtn");
    EXPECT_EQ(toggleSays("soundBtn"), "ON Art/ui/icon_sound_on.svg");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/button.wav"}) << "switching it on clicks";
}

TEST_F(MenusTest, WithSoundOffOpeningSettingsIsSilentAndShowsTheOffSprite) {
    // The flag is set directly and not through the button, so the popup has to read it when it
    // opens. Music stays on, which shows that each toggle follows its own flag.
    GameManager::isSound = false;
    soundsPlayed();
    click("HomeCanvas/settingsBtn");
    EXPECT_TRUE(soundsPlayed().empty());
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/soundBtn"), kOffSprite);
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/musicBtn"), kOnSprite);
}

TEST_F(MenusTest, MusicOffThenOnLeavesTheMusicAtItsVolume) {
    click("HomeCanvas/settingsBtn");
    click(std::string(kSettings) + "/panel/musicBtn");
    // The volume is read once the frame is over, not straight after the click.
    finishFrame();
    EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
    EXPECT_EQ(spritePath(std::string(kSettings) + "/panel/musicBtn"), kOffSprite);
    EXPECT_EQ(toggleSays("musicBtn"), "OFF Art/ui/icon_music_off.svg");
    click(std::string(kSettings) + "/panel/musicBtn");
    finishFrame();
    // The music's normal volume is 0.2, so switching it back on must not leave it at full volume.
    EXPECT_FLOAT_EQ(musicVolume(), 0.2f);
    EXPECT_TRUE(GameManager::isMusic);
}

// The second press fires popBack again; its routine finds the popup hidden.
TEST_F(MenusTest, ABackButtonPressedTwiceHidesThePopupOnceAfterTheFirst) {
    click("HomeCanvas/settingsBtn");
    director().setingBack();
    runSeconds(0.3);
    director().setingBack();
    EXPECT_EQ(soundsPlayed().back(), "Audio/button.wav");
    // Counted from the first press, this is 0.3 + 0.38 = 0.68 s, still short of 0.7; the next 0.04
    // s reach 0.72.
    runSeconds(0.38);
    EXPECT_TRUE(shown(kSettings));
    runSeconds(0.04);
    EXPECT_FALSE(shown(kSettings)) << "0.7 s after the first press";
    // The second press's routine ends 0.7 s after that press, at 1.0 s. Running on to 1.22 s
    // covers it and shows that it changes nothing.
    runSeconds(0.5);
    EXPECT_FALSE(shown(kSettings));
}

TEST_F(MenusTest, APopupReopenedBeforeItsCloseEndsIsHiddenWhenTheCloseEnds) {
    click("HomeCanvas/helpBtn");
    director().helpBack();
    runSeconds(0.3);
    click("HomeCanvas/helpBtn");
    EXPECT_TRUE(shown("PopupCanvas/helpCanvas"));
    // 0.3 + 0.42 = 0.72 s after the close began: reopening does not call off the running close,
    // which hides the popup although it was opened again 0.42 s ago.
    runSeconds(0.42);
    EXPECT_FALSE(shown("PopupCanvas/helpCanvas"));
}

TEST_F(MenusTest, SigningInTakesTheChosenAvatarAndNameAndOpensTheProfile) {
    picker().Select_Avatar(4);
    picker().Name_Field->setText("Rosalind");
    // The picker's choice gets a finished frame before the sign-in that takes it over.
    finishFrame();
    signInWith("googleBtn");
    EXPECT_FALSE(shown(kLogin)) << "afterlogin hides the login popup";
    EXPECT_EQ(pref(Utils_::LOGGED), Utils_::GG);
    const std::string avatar4 = "Art/avatars/avatar4.svg";
    // The chosen picture has to arrive in several places: the holder's image, the login button,
    // the holder's SelfProfile and, further down, the profile popup.
    EXPECT_EQ(identityPicture(), avatar4);
    EXPECT_EQ(identityLabel(), "Rosalind");
    EXPECT_EQ(spritePath(kLoginAvatar), avatar4);
    EXPECT_EQ(identity().SelfProfile->path, avatar4);
    EXPECT_EQ(identity().SelfName, "Rosalind");

    click("HomeCanvas/LoginBtn");
    ASSERT_TRUE(shown(kProfile));
    EXPECT_EQ(spritePath(std::string(kProfile) + "/panel/avatarFrame/avatar"), avatar4);
    EXPECT_EQ(label(std::string(kProfile) + "/panel/namePlate/name"), "Rosalind");
}

// The identity the player chose survives a restart as the login does: the holder, the login
// button, the profile popup and the next online start all show it.
TEST_F(MenusTest, TheSignedInPlayerSurvivesARestart) {
    picker().Select_Avatar(5);
    picker().Name_Field->setText("Maria");
    finishFrame();
    signInWith("googleBtn");
    // Nothing is chosen again after this, so every name and picture checked below must come from
    // storage.
    restartApp();
    const std::string avatar5 = "Art/avatars/avatar5.svg";
    EXPECT_EQ(identity().SelfName, "Maria");
    EXPECT_EQ(identity().SelfProfile->path, avatar5);
    EXPECT_EQ(identityPicture(), avatar5);
    EXPECT_EQ(identityLabel(), "Maria");
    EXPECT_EQ(spritePath(kLoginAvatar), avatar5);
    EXPECT_EQ(label(kLoginCaption), "Maria");

    click("HomeCanvas/LoginBtn");
    ASSERT_TRUE(shown(kProfile));
    EXPECT_EQ(spritePath(std::string(kProfile) + "/panel/avatarFrame/avatar"), avatar5);
    EXPECT_EQ(label(std::string(kProfile) + "/panel/namePlate/name"), "Maria");
    click(std::string(kProfile) + "/panel/closeBtn");
    // Lets the profile popup finish hiding before the online start is pressed.
    runSeconds(0.75);

    click("HomeCanvas/PlayOnlineBtn");
    // Takes the online start past its fetching popup to the prepare screen.
    runSeconds(4.7);
    ASSERT_TRUE(shown("HomeCanvas/prepareCanvas"));
    EXPECT_EQ(label("HomeCanvas/prepareCanvas/selfSide/selfName"), "Maria");
    EXPECT_EQ(spritePath("HomeCanvas/prepareCanvas/selfSide/frame/selfImage"), avatar5);
}

// The corner says who is signed in: the way in while signed out, the player's name after.
TEST_F(MenusTest, TheLoginCaptionNamesThePlayerWhileSignedIn) {
    EXPECT_EQ(label(kLoginCaption), "LOGIN");
    picker().Name_Field->setText("Rosalind");
    finishFrame();
    signInWith("facebookBtn");
    EXPECT_EQ(label(kLoginCaption), "Rosalind");
    // A reload is tried here as well as the full restart in the test above, since the caption must
    // be filled in again on both ways.
    reload();
    finishFrame();
    EXPECT_EQ(label(kLoginCaption), "Rosalind") << "a reload keeps it";
    // No avatar was picked in this test, so the signed-in player has picture 0 and not the
    // signed-out placeholder.
    EXPECT_EQ(spritePath(kLoginAvatar), "Art/avatars/avatar0.svg");
    click("HomeCanvas/LoginBtn");
    click(std::string(kProfile) + "/panel/logoutBtn");
    EXPECT_EQ(label(kLoginCaption), "LOGIN");
}

// Signed in, a new pick in the avatar popup is the signed-in player once the popup closes.
TEST_F(MenusTest, ANewChoiceWhileSignedInIsThePlayerOnceThePickerCloses) {
    // Signs in before anything is picked, so the name and avatar checked below can only come from
    // the later choice.
    signInWith("googleBtn");
    click("HomeCanvas/profileBtn");
    picker().Select_Avatar(2);
    picker().Name_Field->setText("Juniper");
    finishFrame();
    click("PopupCanvas/Profile_Popup/panel/closeBtn");
    // Checked right after the close click, without waiting for the popup to hide: the choice is
    // taken over when the close begins.
    EXPECT_EQ(identity().SelfName, "Juniper");
    EXPECT_EQ(identity().SelfProfile->path, "Art/avatars/avatar2.svg");
    EXPECT_EQ(spritePath(kLoginAvatar), "Art/avatars/avatar2.svg");
    EXPECT_EQ(label(kLoginCaption), "Juniper");
}

TEST_F(MenusTest, AFailedSignInSaysWhyAndLeavesThePlayerSignedOut) {
    struct Case {
        const char* what;
        bool reachable;
        std::string toast;
        // The sounds after the press, in order. The button's click comes in both cases, and a
        // missing network adds its own sound after it.
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"refused", true, "Sign in failed, please try again..", {"Audio/button.wav"}},
        {"no network",
         false,
         "Network Unvailble, please try again..",
         {"Audio/button.wav", "Audio/nonet.wav"}},
    };
    // The service refuses in both cases; what sets them apart is whether the network can be
    // reached.
    auto settings = accounts().settings();
    settings.fail = true;
    ASSERT_TRUE(accounts().setSettings(settings));
    for (const Case& c : cases) {
        click("HomeCanvas/LoginBtn");
        // The network goes only once the popup is open, because without it the login button would
        // open nothing. It is restored at the end of the round for the same reason.
        setNetwork(c.reachable);
        soundsPlayed();
        click(std::string(kLogin) + "/panel/facebookBtn");
        runSeconds(1.3);
        EXPECT_TRUE(toasted(c.toast)) << c.what;
        EXPECT_EQ(soundsPlayed(), c.heard) << c.what;
        EXPECT_EQ(pref(Utils_::LOGGED), Utils_::NONE) << c.what;
        EXPECT_TRUE(shown(kLogin)) << c.what << ": the player may try again or close it";
        EXPECT_EQ(spritePath(kLoginAvatar), identity().DeffaultDp->path) << c.what;
        setNetwork(true);
    }
}

TEST_F(MenusTest, PressesWhileASignInIsUnderWayAskOnce) {
    click("HomeCanvas/LoginBtn");
    click(std::string(kLogin) + "/panel/googleBtn");
    click(std::string(kLogin) + "/panel/googleBtn");
    click(std::string(kLogin) + "/panel/facebookBtn");
    // Three presses on two different buttons leave one request, and the first press decides the
    // account: the login stored below is Google's.
    EXPECT_EQ(accounts().pending(), 1);
    runSeconds(1.3);
    EXPECT_EQ(pref(Utils_::LOGGED), Utils_::GG);
}

// The popup says a sign-in is under way, in place of its hint, until the answer comes; its
// sign-in buttons look disabled meanwhile. Answered, it shows as before.
TEST_F(MenusTest, ASignInUnderWaySaysSoUntilItsAnswer) {
    const std::string panel = std::string(kLogin) + "/panel/";
    auto buttonsWork = [&] {
        return object(panel + "facebookBtn").getComponent<eng::Button>()->interactable() &&
               object(panel + "googleBtn").getComponent<eng::Button>()->interactable();
    };
    // The refusal has to come first: it leaves the player signed out, so the second round can sign
    // in. After a success, the login button would open the profile instead.
    for (const bool refused : {true, false}) {
        auto settings = accounts().settings();
        settings.fail = refused;
        ASSERT_TRUE(accounts().setSettings(settings));
        click("HomeCanvas/LoginBtn");
        EXPECT_FALSE(shown(panel + "signingIn"));
        click(panel + "googleBtn");
        // The answer falls between the two looks at the popup, at 0.6 s and at 0.6 + 0.7 = 1.3 s
        // after the press.
        runSeconds(0.6);
        EXPECT_TRUE(shown(panel + "signingIn")) << refused;
        EXPECT_FALSE(shown(panel + "hint"));
        // rfind() from position 0 returning 0 means "starts with", so whatever follows these words
        // in the caption is left open.
        EXPECT_EQ(label(panel + "signingIn/caption").rfind("Signing in", 0), 0u);
        EXPECT_FALSE(buttonsWork());
        runSeconds(0.7);
        EXPECT_FALSE(shown(panel + "signingIn")) << refused;
        // The hint's own flag is checked because a successful sign-in hides the whole popup, and
        // shown() would then be false even with the hint restored.
        EXPECT_TRUE(object(panel + "hint").activeSelf()) << refused;
        EXPECT_TRUE(buttonsWork()) << refused;
        EXPECT_EQ(shown(kLogin), refused) << "a refusal leaves the popup for another try";
    }
}

TEST_F(MenusTest, AnAnswerAfterAReloadIsDropped) {
    click("HomeCanvas/LoginBtn");
    click(std::string(kLogin) + "/panel/googleBtn");
    reload();
    // Longer than the 1.3 s that an answer needs elsewhere, so a request that outlived the reload
    // would have been answered by now.
    runSeconds(1.5);
    EXPECT_EQ(pref(Utils_::LOGGED), Utils_::NONE);
    EXPECT_EQ(accounts().pending(), 0);
}

TEST_F(MenusTest, LoggingOutClosesTheProfileByKindAndRestoresThePlaceholder) {
    struct Case {
        const char* button;
        int kind;
        // Whether the profile popup is gone right after the logout click, as with Google; with
        // Facebook it is still up then and has gone 0.75 s later.
        bool hiddenAtOnce;
    };
    // The second round depends on the first one's logout, since signInWith() needs a signed-out
    // player.
    for (const Case& c : {Case{"googleBtn", Utils_::GG, true}, Case{"facebookBtn", Utils_::Fb, false}}) {
        signInWith(c.button);
        ASSERT_EQ(pref(Utils_::LOGGED), c.kind);
        click("HomeCanvas/LoginBtn");
        ASSERT_TRUE(shown(kProfile));
        soundsPlayed();
        click(std::string(kProfile) + "/panel/logoutBtn");
        EXPECT_EQ(soundsPlayed().size(), 2u) << "the logout's click and the closing one";
        EXPECT_EQ(shown(kProfile), !c.hiddenAtOnce) << c.button;
        EXPECT_EQ(pref(Utils_::LOGGED), Utils_::NONE);
        runSeconds(0.75);
        EXPECT_FALSE(shown(kProfile));
        const std::string placeholder = identity().DeffaultDp->path;
        EXPECT_EQ(identityPicture(), placeholder);
        EXPECT_EQ(spritePath(kLoginAvatar), placeholder);

        click("HomeCanvas/PlayOnlineBtn");
        EXPECT_TRUE(shown(kLogin)) << "signed out, the online start asks to sign in";
        click(std::string(kLogin) + "/panel/closeBtn");
        // Lets the login popup finish hiding, so the next round starts from a closed one.
        runSeconds(0.75);
    }
}

// The stored logout survives a restart of the app, not only the popup.
TEST_F(MenusTest, TheLogoutIsSavedToStorageAtOnce) {
    signInWith("googleBtn");
    // Puts the signed-in state into the file first, so the 0 found below must have been written by
    // the logout.
    prefs().save();
    click("HomeCanvas/LoginBtn");
    click(std::string(kProfile) + "/panel/logoutBtn");
    // Read straight after the click, with no further save() from the test.
    std::ifstream stored(rt_->dataDir() / "prefs.json");
    const std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    // A plain text search, so it depends on the file's layout as well: one space after the colon.
    EXPECT_NE(text.find("\"LOGGED\": 0"), std::string::npos) << text;
}

TEST_F(MenusTest, TheLoginButtonWithoutNetworkToastsAndOpensNothing) {
    setNetwork(false);
    // Drops what was heard before, to show that the press gives the no-network sound alone,
    // without the usual click.
    soundsPlayed();
    click("HomeCanvas/LoginBtn");
    EXPECT_FALSE(shown(kLogin));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/nonet.wav"});
    EXPECT_TRUE(toasted("Network Unvailble, please try again.."));
}

TEST_F(MenusTest, RatingOpensTheStorePageOfTheAppsOwnIdentifier) {
    click("HomeCanvas/rateBtn");
    ASSERT_EQ(runtime().device().urlsOpened().size(), 1u);
    EXPECT_EQ(runtime().device().urlsOpened().back(),
              "https://play.google.com/store/apps/details?id=com.lanestampede.game&hl=en");

    const std::filesystem::path other = rt_->dataDir() / "other-app.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadSettings() reads it. A second identifier shows that the link is built from the loaded
    // settings and not fixed.
    std::ofstream(other) << R"({"applicationIdentifier": "org.example.herds", "productName": "Herds"})";
    ASSERT_TRUE(runtime().device().loadSettings(other));
    click("HomeCanvas/rateBtn");
    EXPECT_EQ(runtime().device().urlsOpened().back(),
              "https://play.google.com/store/apps/details?id=org.example.herds&hl=en");
}

TEST_F(MenusTest, PrivacyPolicyOpensItsPageWithoutAClick) {
    click("HomeCanvas/settingsBtn");
    // Opening the settings makes sounds of its own, which must not count against the silent
    // button.
    soundsPlayed();
    click(std::string(kSettings) + "/panel/privacyBtn");
    EXPECT_TRUE(soundsPlayed().empty());
    ASSERT_EQ(runtime().device().urlsOpened().size(), 1u);
    // The expected address is read from the scene's setting, so changing it there needs no change
    // here.
    EXPECT_EQ(runtime().device().urlsOpened()[0], scene().setting("privacyPolicyUrl").value());
}

TEST_F(MenusTest, SharingSendsTheWinCountOrTheApp) {
    prefs().setInt("win", 7);
    director().shareScore();
    director().shareApp();
    const auto intents = android().startedIntents();
    ASSERT_EQ(intents.size(), 2u);
    // The leading space keeps a longer number from matching: "17 Battles" does not contain " 7
    // Battles".
    EXPECT_NE(intents[0].text.find(" 7 Battles"), std::string::npos) << intents[0].text;
    EXPECT_NE(intents[1].text.find("Download"), std::string::npos) << intents[1].text;
}

TEST_F(MenusTest, SigningInOpensTheWholeOnlineStartThroughToAMatch) {
    click("HomeCanvas/PlayOnlineBtn");
    ASSERT_TRUE(shown(kLogin)) << "signed out";
    click(std::string(kLogin) + "/panel/googleBtn");
    runSeconds(1.3);
    ASSERT_FALSE(shown(kLogin));
    // Kept from before the match, to check that the play screen shows the name the player signed
    // in with.
    const std::string name = identity().SelfName;

    // The first press led only to the login popup; signing in does not resume it, so the online
    // start is pressed again.
    click("HomeCanvas/PlayOnlineBtn");
    EXPECT_TRUE(shown("PopupCanvas/fetchingPop"));
    runSeconds(4.7);
    ASSERT_TRUE(shown("HomeCanvas/prepareCanvas"));
    runUntilSearchEnds();
    // Runs 5.6 s from the end of the search, after which the play screen has replaced the home
    // screen and the waiting popup is gone.
    runSeconds(2.5 + 3.1);
    EXPECT_FALSE(shown("HomeCanvas"));
    EXPECT_TRUE(shown("PlayCanvas"));
    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    // Entering the match has already counted it as a battle, before it has a result.
    EXPECT_EQ(pref("battle"), 1);
    EXPECT_FALSE(InfoManager::isGuest);
    EXPECT_EQ(label("PlayCanvas/selfDetail/playerName"), name);
    EXPECT_EQ(label("PlayCanvas/enemyDetail/enemyName"), identity().EnemyName);
    // The opponent's spawners charge in about 5.5 s and send their first bulls.
    runSeconds(8);
    EXPECT_TRUE(scene().findWithTag("enemyBull")) << "the match runs";
}

}  // namespace
