/*
 * Runs the match and the screens around it. Buttons call the registered operations, which show or
 * hide canvases and leave later steps to routines and scheduled calls. In a match a lane tap keeps
 * that lane's marker as the pending lane and arms the front card; the card's spawn call then
 * places the bull there and clears the marker. The fixed step eases the life bars, tests for a
 * result and reads taps. A shown result screen is itself the sign that the match is over. Against
 * a second player a tap is first recorded and answered on screen, and tapLane applies it.
 */
#include "Assets/Scripts/GameManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Assets/Scripts/Ad_Manager_Script.h"
#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/Profile_Picture_Avatar.h"
#include "Assets/Scripts/ShareIntent.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/SpawnerCard.h"
#include "Assets/Scripts/ToastMessage.h"
#include "Assets/Scripts/Utils_.h"
#include "Assets/Scripts/selfSpawner.h"
#include "Assets/Scripts/spaceChecker.h"
#include "engine/Game.h"

namespace {

// Fill change per fixed step: a life that drops by 0.1 takes 50 steps to show in full.
constexpr float kBarStep = 0.002f;
constexpr double kWaitBeforeMatch = 2.5;
constexpr double kPauseCloseDelay = 0.75;
constexpr double kPopupCloseDelay = 0.7;
constexpr double kDamageTextTime = 1.2;
constexpr double kAlertTime = 1.5;
// Added to the spawn point's x for the left side's hint and subtracted for the right side's.
constexpr float kHintOffset = 0.65f;
// Serves both as the clip name looked up and as the trigger set, so the two must stay the same
// word in the animators.
const char* const kBlocking = "blocking";
constexpr double kShowAdsWait = 0.3;
const char* const kOnlineStartNoNetwork = "Network unvailble, please try again";
const char* const kSignInFailed = "Sign in failed, please try again..";
const char* const kLoginCaption = "LOGIN";
const char* const kNextMatch = "Your match starts when you close this";
const char* const kNextHome = "Back to the home screen when you close this";
const char* const kPausedTitle = "PAUSED";
const char* const kOnlinePauseTitle = "MATCH GOES ON";
constexpr float kEmotionScale = 108;
constexpr double kEmotionLife = 2;

// The lane lists, Lane1 first.
constexpr std::array kLaneLists{&GameManager::lane1Bulls, &GameManager::lane2Bulls, &GameManager::lane3Bulls,
                                &GameManager::lane4Bulls, &GameManager::lane5Bulls};

// The name label shown beside a player's picture: child 2 of the picture's ancestor `levelsUp` up.
const eng::Text* shownName(const eng::Ref<eng::SceneObject>& picture, int levelsUp) {
    // The two pictures sit at different depths below their plates: callers pass 2 for playerDp and
    // 1 for enemyDp.
    const eng::SceneObject* plate = picture ? picture->ancestor(levelsUp) : nullptr;
    return eng::componentOn<eng::Text>(plate ? plate->descendant({2}) : nullptr);
}

// Whether the object's animation still runs.
bool stillPlaying(const eng::Ref<eng::SceneObject>& object) {
    // An object that is gone or has no animator counts as finished, so hidePlayedFlashes drops it
    // from its list instead of keeping it for good.
    const auto* animator = object ? object->getComponent<eng::Animator>() : nullptr;
    return animator && animator->isPlaying();
}

// Off and on again, so that its appearance starts over.
void restartLook(eng::SceneObject* look) {
    if (!look) return;
    look->setActive(false);
    look->setActive(true);
}

// A bull and those of its parts that have a way of showing that it blocks a lane show it.
void playBlocking(eng::SceneObject& part) {
    // The clip is looked up before the trigger is set, because showBlocked calls this for a bull
    // and for its direct children alike, whether or not they have such a clip.
    auto* animator = part.getComponent<eng::Animator>();
    if (animator && animator->clips().count(kBlocking)) animator->setTrigger(kBlocking);
}

}  // namespace

void GameManager::registerClass(eng::ClassRegistry& registry) {
    eng::ClassBuilder<GameManager> described = registry.add<GameManager>("GameManager");
    describeFields(described);
    describeOperations(described);
}

// The strings are the names the scene binds to and are independent of the member names: a member
// can be renamed in C++ while its string stays, but a changed string needs the scene changed with
// it.
void GameManager::describeFields(eng::ClassBuilder<GameManager>& described) {
    described.field("spawnObjs", &GameManager::spawnObjs)
        .field("spawnerParent", &GameManager::spawnerParent)
        .field("lane1Bulls", &GameManager::lane1Bulls)
        .field("lane2Bulls", &GameManager::lane2Bulls)
        .field("lane3Bulls", &GameManager::lane3Bulls)
        .field("lane4Bulls", &GameManager::lane4Bulls)
        .field("lane5Bulls", &GameManager::lane5Bulls)
        .field("LoginBtn", &GameManager::LoginBtn)
        .field("selfInt", &GameManager::selfInt)
        .field("enemyInt", &GameManager::enemyInt)
        .field("selfLife", &GameManager::selfLife)
        .field("enemyLife", &GameManager::enemyLife)
        .field("selfLifeValue", &GameManager::selfLifeValue)
        .field("enemyLifeValue", &GameManager::enemyLifeValue)
        .field("enemySprites", &GameManager::enemySprites)
        .field("homeCanvas", &GameManager::homeCanvas)
        .field("playCanvas", &GameManager::playCanvas)
        .field("prepareCanvas", &GameManager::prepareCanvas)
        .field("objTOFade", &GameManager::objTOFade)
        .field("lostCanvas", &GameManager::lostCanvas)
        .field("winCanvas", &GameManager::winCanvas)
        .field("pauseCanvas", &GameManager::pauseCanvas)
        .field("settingCanvas", &GameManager::settingCanvas)
        .field("helpCanvas", &GameManager::helpCanvas)
        .field("loginCanvas", &GameManager::loginCanvas)
        .field("profileCanvas", &GameManager::profileCanvas)
        .field("Wifi_Multicanvas", &GameManager::Wifi_Multicanvas)
        .field("Profile_Popup", &GameManager::Profile_Popup)
        .field("hintObj", &GameManager::hintObj)
        .field("hintString", &GameManager::hintString)
        .field("aiObj", &GameManager::aiObj)
        .field("ratioTxt", &GameManager::ratioTxt)
        .field("playerNameTxt", &GameManager::playerNameTxt)
        .field("enemyNameTxt", &GameManager::enemyNameTxt)
        .field("playerWonTxt", &GameManager::playerWonTxt)
        .field("playerLostTxt", &GameManager::playerLostTxt)
        .field("enemyWonTxt", &GameManager::enemyWonTxt)
        .field("enemyLostTxt", &GameManager::enemyLostTxt)
        .field("playerDp", &GameManager::playerDp)
        .field("enemyDp", &GameManager::enemyDp)
        .field("playerName", &GameManager::playerName)
        .field("enemyName", &GameManager::enemyName)
        .field("playerProfile", &GameManager::playerProfile)
        .field("enemyProfile", &GameManager::enemyProfile)
        .field("fetchingPop", &GameManager::fetchingPop)
        .field("waitingOpponetPop", &GameManager::waitingOpponetPop)
        .field("onSoundSprite", &GameManager::onSoundSprite)
        .field("offSoundSprite", &GameManager::offSoundSprite)
        .field("soundBtn", &GameManager::soundBtn)
        .field("musicBtn", &GameManager::musicBtn)
        .field("unknownRivalDp", &GameManager::unknownRivalDp);
}

// Some of these names are also used inside this class: fetchingComplete, playerWait and resumeWait
// are passed as strings to schedule. Renaming an operation here means changing that string too,
// and the compiler does not notice a mismatch.
void GameManager::describeOperations(eng::ClassBuilder<GameManager>& described) {
    described.operation("playOffline", &GameManager::playOffline)
        .operation("playOnline", &GameManager::playOnline)
        .operation("fetchingComplete", &GameManager::fetchingComplete)
        .operation("setUp", &GameManager::setUp)
        .operation("startGame", &GameManager::startGame)
        .operation("playerWait", &GameManager::playerWait)
        .operation("pause", &GameManager::pause)
        .operation("resume", &GameManager::resume)
        .operation("resumeWait", &GameManager::resumeWait)
        .operation("homeBack", &GameManager::homeBack)
        .operation("PauseHomeBack", &GameManager::PauseHomeBack)
        .operation("leaveAsLoss", &GameManager::leaveAsLoss)
        .operation("leaveConfirmBack", &GameManager::leaveConfirmBack)
        .operation("restartGame", &GameManager::restartGame)
        .operation("watchAgain", &GameManager::watchAgain)
        .operation("spawnEnemy", &GameManager::spawnEnemy)
        .operation("GameWon", &GameManager::GameWon)
        .operation("GameLost", &GameManager::GameLost)
        .operation("spawnEnemyEmoji", &GameManager::spawnEnemyEmoji)
        .operation("spawnEmoji", &GameManager::spawnEmoji)
        .operation("settingBtn", &GameManager::settingBtn)
        .operation("setingBack", &GameManager::setingBack)
        .operation("SoundBtn", &GameManager::SoundBtn)
        .operation("MusicBtn", &GameManager::MusicBtn)
        .operation("helpBtn", &GameManager::helpBtn)
        .operation("helpBack", &GameManager::helpBack)
        .operation("Wifi_Multiplayer_Btn", &GameManager::Wifi_Multiplayer_Btn)
        .operation("wifi_multiplayertBack", &GameManager::wifi_multiplayertBack)
        .operation("hostLocalMatch", &GameManager::hostLocalMatch)
        .operation("showJoinEntry", &GameManager::showJoinEntry)
        .operation("joinLocalMatch", &GameManager::joinLocalMatch)
        .operation("chooseFoundGame", &GameManager::chooseFoundGame)
        .operation("ProfileBtn", &GameManager::ProfileBtn)
        .operation("ProfileBack", &GameManager::ProfileBack)
        .operation("OnSocialLogin", &GameManager::OnSocialLogin)
        .operation("onSocialLoginBack", &GameManager::onSocialLoginBack)
        .operation("backFromLogin", &GameManager::backFromLogin)
        .operation("SocialLogout", &GameManager::SocialLogout)
        .operation("afterlogin", &GameManager::afterlogin)
        .operation("logIn", &GameManager::logIn)
        .operation("fbLogin", &GameManager::fbLogin)
        .operation("googleLogin", &GameManager::googleLogin)
        .operation("openProfile", &GameManager::openProfile)
        .operation("rate", &GameManager::rate)
        .operation("shareScore", &GameManager::shareScore)
        .operation("shareApp", &GameManager::shareApp)
        .operation("Privacy_policy_Btn", &GameManager::Privacy_policy_Btn)
        .operation("achievement", &GameManager::achievement);
}

// Picks the opening screen from flags set before the scene loaded. A network match comes first,
// whatever isRestart says; then a restart, which goes straight to offline play for a guest and to
// the waiting popup otherwise; else the home screen.
void GameManager::awake() {
    device().setTargetFrameRate(60);
    device().setNeverSleep(true);
    if (isNetwork) {
        playNetwork();
    } else if (isRestart) {
        eng::setActive(homeCanvas, false);
        if (InfoManager::isGuest) {
            playOffline();
        } else {
            eng::setActive(waitingOpponetPop, true);
            startRoutine(startWait());
        }
    } else {
        eng::setActive(homeCanvas, true);
    }
    // The upper bound is exclusive, as the index draws further down rely on, so each side gets 1
    // or 2. The number becomes part of a template path such as "Self/2" or "Enemy/1". Both draws
    // come from the match's random source, so their order is part of its sequence.
    selfInt = matchRandom().range(1, 3);
    enemyInt = matchRandom().range(1, 3);
}

void GameManager::start() {
    // Comes first because it refreshes the identity holder's name and picture, which
    // showWaitingForRival then copies to the play screen.
    if (signedInNow()) takeSignedInPlayer();
    if (isNetwork) showNetworkPlayers();
    // The play screen shows under the waiting popup of an online restart from its first frame.
    if (isRestart && !InfoManager::isGuest) showWaitingForRival();
}

void GameManager::playOffline() {
    startRoutine(isshowads());
    InfoManager::isGuest = true;
    if (eng::SceneObject* emoji = scene().findByName("EmojiContainer")) emoji->setActive(false);
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    eng::setActive(homeCanvas, false);
    eng::setText(playerName, "Guest_635849");
    // The number is drawn anew on each call, and recordName uses this label as the opponent's
    // name. Beating Guest_660001 therefore adds to keys such as "Guest_660001lose" and
    // "Guest_660001selfWon".
    eng::setText(enemyName, "Guest_" + std::to_string(random().range(658349, 695874)));
}

// Sets the scene up for two players. isGuest is cleared, so the pause screen does not stop the
// match and records go under the other player's name.
void GameManager::playNetwork() {
    InfoManager::isGuest = false;
    eng::setActive(homeCanvas, false);
    // Emotions do not cross to the other program yet.
    if (eng::SceneObject* emoji = scene().findByName("EmojiContainer")) emoji->setActive(false);
    // The game's own opponent steps aside: its spawners and both of its trays are switched off,
    // and the right side's card row takes their place.
    if (eng::SceneObject* spawners = scene().findByName("enemySpawners")) spawners->setActive(false);
    for (const char* tray : {"enemyTray", "enemyTrayWide"})
        if (eng::SceneObject* shown = scene().findByName(tray)) shown->setActive(false);
    // Hidden until now, so not found by name: the play screen's own child.
    if (playCanvas)
        for (const auto& child : playCanvas->children())
            if (child->name() == "enemyCardRow") child->setActive(true);
    for (const eng::Ref<eng::SceneObject>& shown : {playCanvas, battleCanvas()})
        if (auto* canvas = eng::componentOn<eng::Canvas>(shown.get())) canvas->setDrawnMirrored(isJoiner);
}

// Signed out, the identity holder keeps the scene's placeholder name, the same on every device:
// the name the player gave in the profile is the one that tells two players apart.
std::string GameManager::ownName(const eng::Scene& scene) {
    // Tries four sources in order: the identity holder's name if signed in, the name stored from
    // the profile, the identity holder's name even when signed out, and last "Player". An empty
    // name at one step falls through to the next, so the result is never empty.
    const eng::Preferences& prefs = scene.services().prefs;
    const InfoManager* info = InfoManager::instance(scene);
    const std::string signedInName =
        info && prefs.getInt(Utils_::LOGGED, 0) != Utils_::NONE ? info->SelfName : std::string();
    if (!signedInName.empty()) return signedInName;
    const std::string stored = prefs.getString("Profile_Name", "");
    if (!stored.empty()) return stored;
    return info && !info->SelfName.empty() ? info->SelfName : "Player";
}

int GameManager::ownAvatar(const eng::Scene& scene) {
    // Without a picker the answer is 0, which is also the number of the first picture.
    const auto* picker = scene.findObjectOfType<Profile_Picture_Avatar>();
    return picker ? picker->storedPictureNumber() : 0;
}

// After the avatar picker's start, which shows its own choice.
void GameManager::showNetworkPlayers() {
    // The host's name on the left; the joiner draws both screens of the match mirrored, so that
    // each player sees its own side, name and life on the left.
    eng::setText(playerName, isJoiner ? networkPeerName : networkSelfName);
    eng::setText(enemyName, isJoiner ? networkSelfName : networkPeerName);
    // Each side's own the picture it sent, so that both players see the same two faces.
    const eng::Sprite own = avatarPicture(ownAvatar(scene()));
    const eng::Sprite peer = avatarPicture(networkPeerAvatar);
    eng::setSprite(playerDp.get(), isJoiner ? peer : own);
    eng::setSprite(enemyDp.get(), isJoiner ? own : peer);
}

// The number can come from the other program, so it is checked against this program's own list.
// With 8 pictures, 0 to 7 give a picture, while -1 or 8 give the unknown rival's face, as does a
// scene without a picker.
eng::Sprite GameManager::avatarPicture(int number) const {
    const auto* picker = scene().findObjectOfType<Profile_Picture_Avatar>();
    if (!picker || number < 0 || static_cast<std::size_t>(number) >= picker->All_Sprites.size())
        return unknownRivalDp;
    return picker->All_Sprites[static_cast<std::size_t>(number)];
}

eng::Ref<eng::SceneObject> GameManager::battleCanvas() const {
    eng::SceneObject* battle = scene().findByName("BattleCanvas");
    return battle ? battle->ref() : eng::Ref<eng::SceneObject>();
}

// Needs a network first and a login second. Signed out, it only opens the login popup: a later
// sign-in does not carry on from here, so the player has to ask for the match again.
void GameManager::playOnline() {
    startRoutine(isshowads());
    if (!device().networkReachable()) {
        warnNoNetwork(scene(), kOnlineStartNoNetwork);
        return;
    }
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    if (prefs().getInt(Utils_::LOGGED, 0) == Utils_::NONE) {
        eng::setActive(loginCanvas, true);
        return;
    }
    InfoManager::isGuest = false;
    eng::setActive(fetchingPop, true);
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // The fetching popup ends by time alone: fetchingComplete runs between 2.6 and 4.6 seconds
    // from now, hides it and shows the prepare screen.
    schedule("fetchingComplete", random().range(2.6f, 4.6f));
}

void GameManager::fetchingComplete() {
    eng::setActive(fetchingPop, false);
    eng::setActive(prepareCanvas, true);
    setUp();
}

// Copies both sides' names and pictures from the identity holder to the play screen. Without a
// holder the labels keep what they showed, and identity has already logged the error.
void GameManager::setUp() {
    InfoManager* info = identity();
    if (!info) return;
    eng::setText(playerName, info->SelfName);
    eng::setText(enemyName, info->EnemyName);
    eng::setSprite(playerDp.get(), info->SelfProfile);
    eng::setSprite(enemyDp.get(), info->EnemyProfile);
}

void GameManager::startGame() { startRoutine(startWait()); }

// The first wait leaves the current screen standing for 2.5 seconds; only then do the play screen
// and the waiting popup take over.
eng::Routine GameManager::startWait() {
    co_await eng::seconds(kWaitBeforeMatch);
    eng::setActive(homeCanvas, false);
    eng::setActive(playCanvas, true);
    eng::setActive(waitingOpponetPop, true);
    // Together with the wait above, the rival appears 4 to 5.5 seconds after this routine began.
    schedule("playerWait", random().range(1.5f, 3.0f));
    showWaitingForRival();
}

// The placeholder of the waiting phase becomes the player's own picture after the first online
// match, which drew the rival with the player's face: the rival has a face of its own here.
void GameManager::showWaitingForRival() {
    // Without an identity holder the player's side stays as it is, but the rival's placeholder is
    // still set below.
    if (InfoManager* info = identity()) {
        eng::setText(playerName, info->SelfName);
        eng::setSprite(playerDp.get(), info->SelfProfile);
    }
    eng::setSprite(enemyDp.get(), unknownRivalDp);
    eng::setText(enemyName, "Player2");
}

// Ends the waiting phase: the rival's placeholder gives way to the name and picture held by the
// identity holder.
void GameManager::playerWait() {
    eng::setActive(waitingOpponetPop, false);
    if (InfoManager* info = identity()) {
        eng::setSprite(playerDp.get(), info->SelfProfile);
        eng::setSprite(enemyDp.get(), info->EnemyProfile);
        // Kept for SocialLogout, which puts this picture back on the identity holder's object.
        info->DeffaultDp = info->SelfProfile;
        eng::setText(playerName, info->SelfName);
        eng::setText(enemyName, info->EnemyName);
    }
    // Counted as the rival appears and not at the result, so a match left before its end still
    // adds to the battles.
    addOne("battle");
}

// One result per match: the loss is tested first, and once either screen shows nothing is
// tested again, even should the other life fall in the same step.
void GameManager::fixedUpdate() {
    easeBar(selfLife, selfLifeValue);
    easeBar(enemyLife, enemyLifeValue);
    // Tests the life values themselves, not the bars, so the result screen can come up while a bar
    // is still running down.
    detectResult();
    laneTap();
}

// The left side's loss first: on the joiner's side that is a win, so that both programs agree.
void GameManager::detectResult() {
    // A life of exactly 0 already loses. Should both lives be at or below 0 in one step, this line
    // shows the result for the left side's loss, and the call from the next line returns at once
    // because the match is then over. The same guard stops the repeats on later steps.
    if (selfLifeValue <= 0) isJoiner ? GameWon() : GameLost();
    if (enemyLifeValue <= 0) isJoiner ? GameLost() : GameWon();
}

void GameManager::easeBar(const eng::Ref<eng::SceneObject>& bar, float lifeValue) {
    eng::Image* image = eng::componentOn<eng::Image>(bar.get());
    if (!image) return;
    const float fill = image->fillAmount();
    const float d = lifeValue - fill;
    float next = d >= 0 ? fill + kBarStep : fill - kBarStep;
    // The last step lands exactly on the value. From a fill of 0.5 towards 0.497 the bar goes to
    // 0.498, then finds 0.001 left and takes 0.497. Without this the bar would keep stepping back
    // and forth around its target.
    if (std::fabs(d) <= kBarStep) next = lifeValue;
    // A fill has no meaning outside 0..1; a life below 0 leaves the bar empty.
    image->setFillAmount(std::clamp(next, 0.0f, 1.0f));
}

// Against the game's own opponent the match stands still while the pause screen shows; online the
// opponent cannot be stopped, and the screen says so.
void GameManager::pause() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    eng::setActive(pauseCanvas, true);
    eng::setText(eng::componentRef<eng::Text>(pauseCanvas ? pauseCanvas->descendant({1, 0}) : nullptr),
                 InfoManager::isGuest ? kPausedTitle : kOnlinePauseTitle);
    // The question may still be open from an earlier pause, since resume closes the screen without
    // putting it away.
    showLeaveConfirmation(false);
    // isGuest is false against a second player as well, so such a match runs on too.
    if (InfoManager::isGuest) scene().setPaused(true);
}

// The match runs again at once, while the screen closes.
void GameManager::resume() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    scene().setPaused(false);
    if (pauseCanvas)
        if (auto* animator = pauseCanvas->getComponent<eng::Animator>()) animator->setTrigger("pauseBack");
    // The canvas has to stay active while its closing animation plays; resumeWait switches it off
    // 0.75 seconds later.
    schedule("resumeWait", kPauseCloseDelay);
}

void GameManager::resumeWait() { eng::setActive(pauseCanvas, false); }

void GameManager::homeBack() {
    // After a match against a second player the program closes the session at once, even while
    // an advertisement holds back the home screen.
    lobbyRequest_ = "leave";
    leaveMatch();
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // The flag must be settled before the note is written, because noteWhatComesNext chooses its
    // words by it.
    isRestart = false;
    noteWhatComesNext();
}

// A guest leaves right away. In an online match this only opens the question: leaveAsLoss or
// leaveConfirmBack answers it, and the scene is not reloaded here.
void GameManager::PauseHomeBack() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    isRestart = false;
    if (InfoManager::isGuest) {
        leaveMatch();
        noteWhatComesNext();
        return;
    }
    // Leaving an online match counts as a loss: the player agrees to that first.
    showLeaveConfirmation(true);
}

void GameManager::leaveAsLoss() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // Against a second player the program closes the session: the other wins at once.
    lobbyRequest_ = "leave";
    eng::setActive(pauseCanvas, false);
    // Shows the lost screen and counts the defeat; the scene itself is left later, from homeBack
    // or restartGame. If a result is already showing, GameLost does nothing.
    GameLost();
}

void GameManager::leaveConfirmBack() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    showLeaveConfirmation(false);
}

// The pause screen's panel: its title, RESUME, HOME, then the question before leaving online.
void GameManager::showLeaveConfirmation(bool shown) {
    if (eng::SceneObject* confirm = pauseCanvas ? pauseCanvas->descendant({1, 3}) : nullptr)
        confirm->setActive(shown);
}

void GameManager::restartGame() {
    // The ad or the reload is asked for before isRestart is set below, and the reloaded scene's
    // awake reads that flag. The scene must therefore not be loaded anew from inside this call.
    leaveMatch();
    if (device().networkReachable()) {
        SoundManager::playIn(scene(), &SoundManager::onButtonClick);
        isRestart = true;
    } else if (InfoManager::isGuest) {
        SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    } else {
        warnNoNetwork(scene());
    }
    noteWhatComesNext();
}

// The ad covers everything: its frame says what its closing leads to.
void GameManager::noteWhatComesNext() { eng::setAdFrameNote(*this, isRestart ? kNextMatch : kNextHome); }

void GameManager::watchAgain() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    eng::watchAgain(*this);
}

// Starting a match shows no advertisement: the routine only waits.
eng::Routine GameManager::isshowads() { co_await eng::seconds(kShowAdsWait); }

// The interstitial's closing reloads the scene. With none ready to show, the reload happens at
// once, so that leaving a match always works.
void GameManager::leaveMatch() {
    Ad_Manager_Script* ads = Ad_Manager_Script::instance(scene());
    // Read before the ad is shown: asked afterwards, an ad already in use could count as not
    // ready, and the scene would reload underneath it. Exactly one of the two ways is left to
    // reload the scene, the ad's closing or the call below.
    const bool ready = ads && ads->heldInterstitial() && ads->heldInterstitial()->canShowAd();
    if (ads) ads->ShowInterstitialAd();
    if (!ready) scene().reloadScene();
}

void GameManager::disableTxt(eng::SceneObject& txt) {
    txt.setActive(true);
    // The routine gets a ref of its own instead of the plain reference, because the text may be
    // destroyed during the 1.2 seconds of waiting.
    startRoutine(vlTxtDisable(txt.ref()));
}

eng::Routine GameManager::vlTxtDisable(eng::Ref<eng::SceneObject> txt) {
    co_await eng::seconds(kDamageTextTime);
    eng::setActive(txt, false);
}

void GameManager::GameWon() {
    // The first result stands. detectResult calls this again on every fixed step while a life is
    // at or below 0, and without the guard each step would count another win.
    if (matchOver()) return;
    SoundManager::playIn(scene(), &SoundManager::onWin);
    countResult(winCanvas, "win", "lose", "selfWon");
}

void GameManager::GameLost() {
    if (matchOver()) return;
    SoundManager::playIn(scene(), &SoundManager::onLost);
    // The opponent's counter is the mirror of the player's. A loss to "Player2" adds one to
    // "lose", to "Player2win" and to "Player2selfLost".
    countResult(lostCanvas, "lose", "win", "selfLost");
}

// The screen shows before the counters change, so that the detection does not fire again.
void GameManager::countResult(const eng::Ref<eng::SceneObject>& screen, const char* playerKey,
                              const char* opponentSuffix, const char* headToHeadSuffix) {
    eng::setActive(screen, true);
    // Read once, so that both of the opponent's counters go under the same name.
    const std::string opponent = recordName();
    addOne(playerKey);
    addOneFor(opponent, opponentSuffix);
    addOneFor(opponent, headToHeadSuffix);
    // Comes after the counting, so the numbers on the screen include the match just finished.
    if (screen) resultDisplay(*screen);
}

void GameManager::resultDisplay(eng::SceneObject& canvasObj) {
    // The labels are found by position, not by name: moving children around in either result
    // screen breaks this lookup, and both screens need the same layout.
    const eng::SceneObject* panel = canvasObj.descendant({1, 6});
    if (!panel) {
        log().error("result screen '" + canvasObj.path() + "' lacks the layout of its records");
        return;
    }
    // Child 0 is the score line, child 1 the player's column and child 2 the opponent's. Within a
    // column, 0 leads to the picture, 1 to the name and 2 to the counters, wins before losses.
    ratioTxt = eng::componentRef<eng::Text>(panel->descendant({0}));
    playerNameTxt = eng::componentRef<eng::Text>(panel->descendant({1, 1, 0}));
    enemyNameTxt = eng::componentRef<eng::Text>(panel->descendant({2, 1, 0}));
    playerWonTxt = eng::componentRef<eng::Text>(panel->descendant({1, 2, 0}));
    playerLostTxt = eng::componentRef<eng::Text>(panel->descendant({1, 2, 1}));
    enemyWonTxt = eng::componentRef<eng::Text>(panel->descendant({2, 2, 0}));
    enemyLostTxt = eng::componentRef<eng::Text>(panel->descendant({2, 2, 1}));
    playerProfile = eng::componentRef<eng::Image>(panel->descendant({1, 0, 0}));
    enemyProfile = eng::componentRef<eng::Image>(panel->descendant({2, 0, 0}));
    // All or nothing: with one part missing none is filled in, so the code below can use them
    // without further tests.
    if (!ratioTxt || !playerNameTxt || !enemyNameTxt || !playerWonTxt || !playerLostTxt || !enemyWonTxt ||
        !enemyLostTxt || !playerProfile || !enemyProfile) {
        log().error("result screen '" + canvasObj.path() + "' lacks the layout of its records");
        return;
    }

    // The joiner's own side is the right one.
    const bool ownRight = isJoiner && isNetwork;
    const auto* shownPlayer = ownRight ? shownName(enemyDp, 1) : shownName(playerDp, 2);
    const auto* shownEnemy = ownRight ? shownName(playerDp, 2) : shownName(enemyDp, 1);
    playerNameTxt->setText(shownPlayer ? shownPlayer->text() : "");
    enemyNameTxt->setText(shownEnemy ? shownEnemy->text() : "");
    playerWonTxt->setText(counterText("win"));
    playerLostTxt->setText(counterText("lose"));
    // The key is built from the name on the screen, so this label has to show the same name that
    // countResult counted under. The score line below takes it from recordName instead.
    enemyWonTxt->setText(counterText(enemyNameTxt->text() + "win"));
    enemyLostTxt->setText(counterText(enemyNameTxt->text() + "lose"));
    if (const eng::Image* image = eng::componentOn<eng::Image>((ownRight ? enemyDp : playerDp).get()))
        playerProfile->setSprite(image->sprite());
    if (const eng::Image* image = eng::componentOn<eng::Image>((ownRight ? playerDp : enemyDp).get()))
        enemyProfile->setSprite(image->sprite());
    const std::string opponent = recordName();
    // The player's own wins and losses against this one opponent: three won and one lost reads "3
    // : 1".
    ratioTxt->setText(counterText(opponent + "selfWon") + " : " + counterText(opponent + "selfLost"));
}

// Answers a mood with one picture drawn from a small group; a word other than "sad" or "happy"
// shows nothing.
void GameManager::spawnEnemyEmoji(const std::string& emotion) {
    std::vector<int> candidates;
    if (emotion == "sad")
        candidates = {1, 2, 4};
    else if (emotion == "happy")
        candidates = {3, 5};
    else
        return;
    // The bound is exclusive, so it can be the size itself. For "happy" the draw is 0 or 1, which
    // gives emoji3 or emoji5.
    const int number =
        candidates[static_cast<size_t>(random().range(0, static_cast<int>(candidates.size())))];
    showEmotion("emoji" + std::to_string(number), "enemyPartiPatent");
}

void GameManager::spawnEmoji(const std::string& emojiName) {
    // Offline play has no emotions; playOffline also hides their container.
    if (InfoManager::isGuest) return;
    showEmotion(emojiName, "selfPartiPatent");
}

// Every emotion is a copy of its own, so several can overlap at one anchor.
void GameManager::showEmotion(const std::string& templateName, const char* anchorName) {
    eng::SceneObject* anchor = scene().findByName(anchorName);
    if (!anchor) {
        log().error(std::string("GameManager: no emotion anchor '") + anchorName + "' is shown");
        return;
    }
    eng::SceneObject* emotion = scene().instantiate(templateName, anchor);
    if (!emotion) return;
    emotion->transform().setPosition(anchor->transform().position());
    emotion->transform().setLocalScale({kEmotionScale, kEmotionScale, kEmotionScale});
    // Nothing else keeps hold of the copy, so its removal is arranged here, two seconds ahead.
    scene().destroy(emotion, kEmotionLife);
}

void GameManager::settingBtn() { openWithToggles(settingCanvas); }

void GameManager::setingBack() { closePopup(settingCanvas); }

void GameManager::SoundBtn() {
    isSound = !isSound;
    checkSound();
}

void GameManager::MusicBtn() {
    isMusic = !isMusic;
    checkMusic();
}

// Shows the state without changing it, which lets openWithToggles use it to bring a popup's button
// up to date. The flip itself is in SoundBtn; music works the same way.
void GameManager::checkSound() {
    showToggle(soundBtn, isSound);
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
}

void GameManager::checkMusic() {
    showToggle(musicBtn, isMusic);
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
}

void GameManager::helpBtn() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    eng::setActive(helpCanvas, true);
}

void GameManager::helpBack() { closePopup(helpCanvas); }

void GameManager::Wifi_Multiplayer_Btn() { openWithToggles(Wifi_Multicanvas); }

void GameManager::wifi_multiplayertBack() {
    closePopup(Wifi_Multicanvas);
    // Leaving the lobby leaves what it began.
    lobbyRequest_ = "leave";
}

void GameManager::hostLocalMatch() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    showLobbyPart("joinPanel", false);
    showLobbyPart("hostPanel", true);
    showLobbyPart("note", true);
    showLobbyStatus("");
    // Only notes the wish as a word; no session is opened here. There is one slot for "host",
    // "join" and "leave", so a later request replaces one that has not been taken yet.
    lobbyRequest_ = "host";
}

void GameManager::showJoinEntry() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    showLobbyPart("hostPanel", false);
    showLobbyPart("joinPanel", true);
    // The games found take the note's line.
    showLobbyPart("note", false);
    // Makes no request yet. The visible join panel is what lobbyListening reports, and
    // joinLocalMatch asks to join once an address is there.
    showLobbyStatus("");
}

void GameManager::joinLocalMatch() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    showLobbyStatus("");
    lobbyRequest_ = "join";
}

std::string GameManager::lobbyEntry(const std::string& name) const {
    // The name is that of an input field directly inside the join panel, such as "address". A
    // field that is not there reads as an empty entry.
    const auto* field = eng::componentOn<eng::InputField>(lobbyPart("joinPanel/" + name));
    return field ? field->text() : std::string();
}

void GameManager::showLobbyCode(const std::string& code) {
    eng::setText(eng::componentRef<eng::Text>(lobbyPart("hostPanel/code")), code);
}

void GameManager::showLobbyStatus(const std::string& words) {
    eng::setText(eng::componentRef<eng::Text>(lobbyPart("status")), words);
}

// The panel's visibility stands in for a flag. It is tested through the whole hierarchy, so
// closing the popup around the panel ends the listening too.
bool GameManager::lobbyListening() const {
    const eng::SceneObject* panel = lobbyPart("joinPanel");
    return panel && panel->activeInHierarchy();
}

void GameManager::showGamesFound(const std::vector<std::optional<GameHeard>>& rows) {
    // Every address is cleared first, so a line whose game has gone cannot be chosen by its old
    // address.
    foundAddresses_.assign(kGamesShown, std::nullopt);
    bool any = false;
    for (std::size_t i = 0; i < kGamesShown; ++i) {
        const std::string path = "joinPanel/games/game" + std::to_string(i);
        const bool shown = i < rows.size() && rows[i];
        showLobbyPart(path, shown);
        if (!shown) continue;
        any = true;
        eng::setText(eng::componentRef<eng::Text>(lobbyPart(path + "/label")), rows[i]->name);
        eng::setSprite(lobbyPart(path + "/avatar"), avatarPicture(rows[i]->avatar));
        foundAddresses_[i] = rows[i]->address;
    }
    showLobbyPart("joinPanel/games/none", !any);
}

void GameManager::chooseFoundGame(int index) {
    // The index comes from a button, so it is checked against the list and then for a gap; either
    // way an unusable one is ignored without a sound.
    if (index < 0 || static_cast<std::size_t>(index) >= foundAddresses_.size()) return;
    const std::optional<std::string>& address = foundAddresses_[static_cast<std::size_t>(index)];
    if (!address) return;
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // Only fills in the address field; the player still confirms through joinLocalMatch.
    if (auto* field = eng::componentOn<eng::InputField>(lobbyPart("joinPanel/address")))
        field->setText(*address);
}

void GameManager::showLobbyPart(const std::string& path, bool shown) {
    if (eng::SceneObject* part = lobbyPart(path)) part->setActive(shown);
}

eng::SceneObject* GameManager::lobbyPart(const std::string& path) const {
    // Builds the full path, so "hostPanel/code" is looked up below the popup's "panel" child. The
    // lookup has to reach hidden parts as well, since showLobbyPart switches them on through it.
    return Wifi_Multicanvas ? scene().find(Wifi_Multicanvas->path() + "/panel/" + path) : nullptr;
}

void GameManager::ProfileBtn() { openWithToggles(Profile_Popup); }

void GameManager::ProfileBack() {
    closePopup(Profile_Popup);
    // The profile may have been changed in this popup, so a signed-in player's name and picture
    // are taken over again.
    if (signedInNow()) takeSignedInPlayer();
}

// Has three outcomes: a warning without a network, the login popup when signed out, and the
// profile screen when signed in.
void GameManager::OnSocialLogin() {
    if (!device().networkReachable()) {
        warnNoNetwork(scene());
        return;
    }
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    if (prefs().getInt(Utils_::LOGGED, 0) == Utils_::NONE) {
        eng::setActive(loginCanvas, true);
        return;
    }
    eng::setActive(profileCanvas, true);
    const InfoManager* info = identity();
    if (!info || !profileCanvas) return;
    // By position again: the panel is child 0, with the picture below its child 1 and the name
    // below its child 3. Both are copied from what the identity holder's object shows at this
    // moment.
    const eng::SceneObject* panel = profileCanvas->descendant({0});
    const eng::SceneObject* avatar = panel ? panel->descendant({1, 0}) : nullptr;
    const eng::SceneObject* name = panel ? panel->descendant({3, 0}) : nullptr;
    if (const auto* picture = info->object().getComponent<eng::Image>())
        eng::setSprite(avatar, picture->sprite());
    if (auto* label = eng::componentOn<eng::Text>(name))
        if (const auto* shown = eng::componentOn<eng::Text>(info->object().descendant({0})))
            label->setText(shown->text());
}

void GameManager::onSocialLoginBack() { closePopup(loginCanvas); }

void GameManager::backFromLogin() { closePopup(profileCanvas); }

void GameManager::SocialLogout() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // The login kind has to be read before the next line clears it. After a Google login the
    // profile screen goes at once; otherwise it goes through backFromLogin, 0.7 seconds later.
    if (prefs().getInt(Utils_::LOGGED, 0) == Utils_::GG) eng::setActive(profileCanvas, false);
    prefs().setInt(Utils_::LOGGED, Utils_::NONE);
    prefs().save();
    backFromLogin();
    InfoManager* info = identity();
    if (!info) return;
    auto* picture = info->object().getComponent<eng::Image>();
    if (!picture) return;
    picture->setSprite(info->DeffaultDp);
    if (eng::Image* avatar = loginAvatar()) avatar->setSprite(picture->sprite());
    showLoginCaption(kLoginCaption);
}

// Copies picture and name from what the identity holder's object shows into SelfProfile and
// SelfName, which the match screens read. The object must therefore be up to date first, as
// takeSignedInPlayer sees to.
void GameManager::afterlogin() {
    eng::setActive(loginCanvas, false);
    InfoManager* info = identity();
    if (!info) return;
    const auto* picture = info->object().getComponent<eng::Image>();
    const eng::Sprite sprite = picture ? picture->sprite() : eng::Sprite();
    if (eng::Image* avatar = loginAvatar()) avatar->setSprite(sprite);
    info->SelfProfile = sprite;
    if (const auto* name = eng::componentOn<eng::Text>(info->object().descendant({0})))
        info->SelfName = name->text();
}

void GameManager::logIn() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    log().info("Login Here..");
}

void GameManager::fbLogin() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    log().info("Facebook Login..");
    askSignIn(eng::SignInKind::Facebook, Utils_::Fb);
}

void GameManager::googleLogin() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    log().info("Google Login..");
    askSignIn(eng::SignInKind::Google, Utils_::GG);
}

void GameManager::openProfile() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    log().info("Open the profile..");
}

void GameManager::rate() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    device().openUrl(ShareIntent::storePage(*this));
}

void GameManager::shareScore() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    ShareIntent::ShareScore(*this, std::to_string(prefs().getInt("win", 0)));
}

void GameManager::shareApp() {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    ShareIntent::shareApp(*this);
}

void GameManager::Privacy_policy_Btn() {
    const eng::Result<std::string> address = scene().setting("privacyPolicyUrl");
    if (!address) {
        log().error("GameManager: " + address.error());
        return;
    }
    device().openUrl(address.value());
}

void GameManager::achievement() {}

eng::Routine GameManager::popDisableWait(eng::Ref<eng::SceneObject> pop) {
    co_await eng::seconds(kPopupCloseDelay);
    eng::setActive(pop, false);
}

void GameManager::openWithToggles(const eng::Ref<eng::SceneObject>& popup) {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    eng::setActive(popup, true);
    checkSound();
    checkMusic();
}

void GameManager::closePopup(const eng::Ref<eng::SceneObject>& popup) {
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    // Without an animator the popup just stays as it is until the routine switches it off after
    // 0.7 seconds.
    if (popup)
        if (auto* animator = popup->getComponent<eng::Animator>()) animator->setTrigger("popBack");
    startRoutine(popDisableWait(popup));
}

// The picture, and the look of the state that holds: its icon and its word, ON or OFF.
void GameManager::showToggle(const eng::Ref<eng::Button>& toggle, bool on) {
    if (!toggle) return;
    eng::setSprite(&toggle->object(), on ? onSoundSprite : offSoundSprite);
    if (eng::SceneObject* onLook = toggle->object().child(kToggleOn)) onLook->setActive(on);
    if (eng::SceneObject* offLook = toggle->object().child(kToggleOff)) offLook->setActive(!on);
}

eng::Image* GameManager::loginAvatar() const {
    return eng::componentOn<eng::Image>(LoginBtn ? LoginBtn->descendant({0, 0}) : nullptr);
}

void GameManager::askSignIn(eng::SignInKind kind, int loginKind) {
    // One sign-in at a time: a second request is dropped until the callback has cleared the flag.
    if (signingIn_) return;
    // Set before the request goes out. Were it set afterwards, an answer that came back at once
    // would clear the flag too early and leave the buttons waiting for good.
    showSigningIn(true);
    eng::signIn(*this, kind, [this, loginKind](const eng::SignInOutcome& outcome) {
        showSigningIn(false);
        if (outcome)
            signedIn(loginKind);
        else
            signInFailed(outcome.error());
    });
}

void GameManager::signedIn(int loginKind) {
    // Stores which kind of login it was, not just that there is one, since SocialLogout treats
    // Google differently.
    prefs().setInt(Utils_::LOGGED, loginKind);
    takeSignedInPlayer();
}

// While a sign-in is under way the login popup says so in place of its hint, and its sign-in
// buttons, which would only wait for the same answer, look it.
void GameManager::showSigningIn(bool underWay) {
    // The flag is set before the panel is looked for, so the guard in askSignIn works even if the
    // popup lacks its layout.
    signingIn_ = underWay;
    const eng::SceneObject* panel = loginCanvas ? loginCanvas->descendant({0}) : nullptr;
    if (!panel) return;
    if (eng::SceneObject* hint = panel->child(kLoginHint)) hint->setActive(!underWay);
    if (eng::SceneObject* progress = panel->child(kSigningIn)) progress->setActive(underWay);
    for (const size_t button : {kFacebookButton, kGoogleButton})
        if (auto* press = eng::componentOn<eng::Button>(panel->child(button)))
            press->setInteractable(!underWay);
}

// The account only vouches for the player; the picture and name are the ones the player chose, as
// the store holds them: so they survive a restart as the login does, and follow a later choice.
void GameManager::takeSignedInPlayer() {
    InfoManager* info = identity();
    const auto* profile = scene().findObjectOfType<Profile_Picture_Avatar>();
    if (!info || !profile) {
        log().error(
            "GameManager: signed in, but there is no identity holder or avatar picker to take the player "
            "from");
        return;
    }
    // The stored picture and name go onto the identity holder's object first, because afterlogin
    // reads them from there.
    eng::setSprite(&info->object(), profile->storedPicture());
    if (auto* name = eng::componentOn<eng::Text>(info->object().descendant({0})))
        name->setText(profile->storedName());
    // Has to come before the caption: this call is what fills in SelfName. It closes the login
    // popup as well.
    afterlogin();
    showLoginCaption(info->SelfName);
}

bool GameManager::signedInNow() const { return prefs().getInt(Utils_::LOGGED, 0) != Utils_::NONE; }

// Under the login button's picture: who is signed in, or the way to sign in.
void GameManager::showLoginCaption(const std::string& caption) {
    eng::setText(eng::componentRef<eng::Text>(LoginBtn ? LoginBtn->descendant({1}) : nullptr), caption);
}

// The reason goes to the log only. The player sees the network warning if there is no connection,
// and otherwise the general message.
void GameManager::signInFailed(const std::string& reason) {
    log().info("sign-in failed: " + reason);
    if (!device().networkReachable()) {
        warnNoNetwork(scene());
        return;
    }
    ToastMessage::showIn(scene(), kSignInFailed);
}

GameManager* GameManager::find(const eng::Scene& scene) { return scene.findObjectOfType<GameManager>(); }

void GameManager::warnNoNetwork(const eng::Scene& scene, const std::string& text) {
    SoundManager::playIn(scene, &SoundManager::onNonet);
    ToastMessage::showIn(scene, text);
}

// Turns a lane's name into its list: "Lane3" is index 2, the member lane3Bulls. The pointer leads
// to the list itself, so what a caller changes there changes the lane. An unknown name gives null,
// which callers have to test.
std::vector<eng::Ref<eng::SceneObject>>* GameManager::laneList(const std::string& laneName) {
    for (size_t i = 0; i < kLaneLists.size(); ++i)
        if (laneName == "Lane" + std::to_string(i + 1)) return &(this->*kLaneLists[i]);
    return nullptr;
}

const std::vector<eng::Ref<eng::SceneObject>>* GameManager::laneList(const std::string& laneName) const {
    // The cast only shares the lookup: it changes nothing, and the result goes out as const again.
    return const_cast<GameManager*>(this)->laneList(laneName);
}

// Searches all five lists, so the caller need not know the bull's lane, and removes every entry
// for it. Bulls are compared by address.
void GameManager::leaveLaneLists(const eng::SceneObject& bull) {
    for (const auto list : kLaneLists)
        std::erase_if(this->*list,
                      [&](const eng::Ref<eng::SceneObject>& member) { return member.get() == &bull; });
}

InfoManager* GameManager::identity() const {
    InfoManager* info = scene().findObjectOfType<InfoManager>();
    // Logged here once for the callers, which then only have to handle the null.
    if (!info) log().error("GameManager: the scene has no active InfoManager");
    return info;
}

// Offline play counts against the guest name on the play screen, so that the result screen, the
// score line and the stored keys agree and no online opponent's record changes.
std::string GameManager::recordName() const {
    if (isNetwork) return networkPeerName;
    if (InfoManager::isGuest && enemyName) return enemyName->text();
    const InfoManager* info = identity();
    return info ? info->EnemyName : std::string();
}

// Goes by the ending, so it covers the player's own counters and those kept per opponent.
// "selfWon" needs its own entry: "Player2selfWon" ends in "Won", not in "win". The list has to
// follow the keys that countResult and playerWait use.
bool GameManager::countsRecord(const std::string& key) {
    if (key == "battle") return true;
    for (const char* suffix : {"win", "lose", "selfWon", "selfLost"})
        if (key.ends_with(suffix)) return true;
    return false;
}

// A match watched again was counted when it was played. Saturates: a record already at the top of
// the int range stays there instead of wrapping.
void GameManager::addOne(const std::string& key) {
    if (eng::replaying(*this)) return;
    prefs().addInt(key, 1);
}

void GameManager::addOneFor(const std::string& opponent, const char* suffix) {
    // Without a name the opponent's keys would be the player's own counters.
    if (opponent.empty()) {
        log().error(std::string("GameManager: no opponent name to count '") + suffix + "' against");
        return;
    }
    addOne(opponent + suffix);
}

std::string GameManager::counterText(const std::string& key) const {
    return std::to_string(prefs().getInt(key, 0));
}

void GameManager::laneTap() {
    if (!eng::pointerReleased(*this)) return;
    eng::SceneObject* lane = eng::currentSelected(*this);
    if (!lane || lane->tag() != "lane") return;
    // Against a second player a tap acts on the frame both programs apply it; it answers at once.
    if (isNetwork) {
        localTap_ = laneNumber(*lane);
        // If update has already answered this tap, it is not answered twice. After a release on
        // Lane3 update leaves 3 in echoedLane_; here localTap_ becomes 3, the exchange returns 3
        // and resets it to 0, and no second echo is made.
        if (std::exchange(echoedLane_, 0) != localTap_) echoTap(*lane);
        return;
    }
    tapSelfLane(*lane, true);
}

void GameManager::update() {
    hidePlayedFlashes();
    // Offline, taps are handled wholly in the fixed step. Against a second player the answer is
    // also given from here, so that it need not wait for one.
    if (!isNetwork || !eng::pointerReleased(*this)) return;
    eng::SceneObject* lane = eng::currentSelected(*this);
    if (!lane || lane->tag() != "lane" || echoedLane_ == laneNumber(*lane)) return;
    echoTap(*lane);
    echoedLane_ = laneNumber(*lane);
}

// This player's side: the joiner's is the right one.
void GameManager::echoTap(eng::SceneObject& lane) {
    const bool rightSide = isJoiner;
    const bool blocked = spawnBlocked(&lane, rightSide ? kEnemySpawn : kSelfSpawn);
    // Has to be read before the answer is shown, which may create a hint. Only then does madeHint
    // say that this very tap made it, and answerTap removes a hint only in that case.
    const bool hadHint = static_cast<bool>(hintOf(rightSide));
    showTapAnswer(lane, rightSide, blocked);
    echoes_.push_back({laneNumber(lane), blocked, !hadHint && hintOf(rightSide)});
}

// Taps act in the order they were made, so the oldest answer shown is this one's.
std::optional<GameManager::TapEcho> GameManager::takeEcho(bool rightSide, int lane) {
    // Echoes exist only for this player's own side in a network match; the other player's taps
    // have none.
    if (rightSide != isJoiner || !isNetwork) return std::nullopt;
    // Echoes older than the one sought are dropped on the way. With echoes for lanes 2, 3 and 5, a
    // tap on lane 3 discards the first, returns the second and leaves the third. If the lane is
    // not among them, the list ends up empty.
    while (!echoes_.empty()) {
        const TapEcho echo = echoes_.front();
        echoes_.erase(echoes_.begin());
        if (echo.lane == lane) return echo;
    }
    return std::nullopt;
}

// Applies a tap for either side by lane number. A number outside 1 to 5 is ignored, so 0 can stand
// for no tap.
void GameManager::tapLane(bool rightSide, int lane) {
    if (lane < 1 || lane > 5) return;
    eng::SceneObject* tapped = nullptr;
    for (eng::SceneObject* candidate : scene().findAllWithTag("lane"))
        if (laneNumber(*candidate) == lane) tapped = candidate;
    if (!tapped) return;
    // The left side's tap must not name a target here, because aiObj holds the right side's own
    // pending lane in this kind of match.
    if (rightSide)
        tapEnemyLane(*tapped);
    else
        tapSelfLane(*tapped, false);
}

std::string GameManager::pendingLane(bool rightSide) const {
    const eng::Ref<eng::SceneObject>& pending = rightSide ? aiObj : objTOFade;
    // What is kept as pending is a marker inside the lane, so the lane is its parent. The name is
    // empty when nothing is pending.
    const eng::SceneObject* lane = pending ? pending->parent() : nullptr;
    return lane ? lane->name() : std::string();
}

// "Lane1" to "Lane5"; 0 for any other name.
int GameManager::laneNumber(const eng::SceneObject& lane) {
    const std::string& name = lane.name();
    if (name.size() != 5 || name.compare(0, 4, "Lane") != 0 || name[4] < '1' || name[4] > '5') return 0;
    return name[4] - '0';
}

// Against the game's own opponent the tap also names the lane it answers in.
void GameManager::tapSelfLane(eng::SceneObject& lane, bool namesTarget) {
    eng::SceneObject* marker = lane.child(2);
    if (!marker) return;
    // spawnEnemy uses this lane instead of drawing one, so the opponent's next bull comes where
    // the player tapped.
    if (namesTarget) aiObj = marker->ref();
    // Set before the blocked test: a tap on a blocked lane still replaces the pending lane and
    // only leaves the card unarmed.
    objTOFade = marker->ref();
    const bool blocked = spawnBlocked(&lane, kSelfSpawn);
    answerTap(lane, false, blocked);
    if (!blocked) armFrontCard(spawnerParent.get());
}

// The right side's pending lane is the target the opponent would use: its cards send into it.
void GameManager::tapEnemyLane(eng::SceneObject& lane) {
    eng::SceneObject* marker = lane.child(2);
    if (!marker) return;
    // The same child 2 as on the left side. Only its parent, the lane, matters later; the marker
    // that visibly fades for the right side is a different child.
    aiObj = marker->ref();
    const bool blocked = spawnBlocked(&lane, kEnemySpawn);
    answerTap(lane, true, blocked);
    if (!blocked) armFrontCard(scene().findByName("enemyCards"));
}

// An answer shown at the click stays as it is: only one that turned out otherwise (the lane's
// start blocked or freed meanwhile) shows anew, and the hint follows the latest tap.
void GameManager::answerTap(eng::SceneObject& lane, bool rightSide, bool blocked) {
    const std::optional<TapEcho> echo = takeEcho(rightSide, laneNumber(lane));
    // No echo means the tap has not been answered on screen yet, as in offline play or for the
    // other player's side, so the whole answer is shown now.
    if (!echo) return showTapAnswer(lane, rightSide, blocked);
    const bool laterTaps = !echoes_.empty();
    if (echo->blocked != blocked) {
        // The lane was free at the click and is blocked now. The hint goes only if this tap made
        // it and no later tap is waiting, since otherwise it already belongs to a later one.
        if (blocked && echo->madeHint && !laterTaps && hintOf(rightSide))
            scene().destroy(hintOf(rightSide).get());
        if (blocked) return showBlocked(lane, rightSide);
        flashLane(lane, rightSide ? kEnemyTapFlash : kTapFlash);
    }
    // While later taps wait, an existing hint stays where the newest of them put it; a missing one
    // is made again.
    if (!blocked && !(laterTaps && hintOf(rightSide))) placeHint(lane, rightSide);
}

void GameManager::showTapAnswer(eng::SceneObject& lane, bool rightSide, bool blocked) {
    // The fade marker starts over on a blocked lane too, so the tap itself is always acknowledged.
    restartLook(lane.child(rightSide ? kEnemyFadeMarker : 2));
    if (blocked) return showBlocked(lane, rightSide);
    placeHint(lane, rightSide);
    flashLane(lane, rightSide ? kEnemyTapFlash : kTapFlash);
}

// The lane's start says it is blocked, and the bulls that block it show it.
void GameManager::showBlocked(eng::SceneObject& lane, bool rightSide) {
    const size_t spawnPoint = rightSide ? kEnemySpawn : kSelfSpawn;
    // Below a spawn point, child 0 is the alert and child 1 the area with the spaceChecker;
    // spawnBlocked and the spawning methods count on the same order.
    restartLook(lane.descendant({spawnPoint, 0}));
    flashLane(lane, rightSide ? kEnemyBlockedFlash : kBlockedFlash);
    const auto* area = eng::componentOn<spaceChecker>(lane.descendant({spawnPoint, 1}));
    if (!area) return;
    for (eng::SceneObject* bull : area->blockingBulls()) {
        playBlocking(*bull);
        for (const auto& part : bull->children()) playBlocking(*part);
    }
}

void GameManager::flashLane(eng::SceneObject& lane, size_t flash) {
    eng::SceneObject* shown = lane.child(flash);
    if (!shown) return;
    restartLook(shown);
    // A flash restarted while it still plays is already listed; a second entry for it would be of
    // no use.
    if (std::ranges::find(flashesShown_, shown->ref()) == flashesShown_.end())
        flashesShown_.push_back(shown->ref());
}

// A flash shown again meanwhile plays on: it goes once its last showing has played.
void GameManager::hidePlayedFlashes() {
    std::erase_if(flashesShown_, [](const eng::Ref<eng::SceneObject>& flash) {
        if (stillPlaying(flash)) return false;
        eng::setActive(flash, false);
        return true;
    });
}

void GameManager::armFrontCard(const eng::SceneObject* row) {
    if (!row) return;
    for (const auto& child : row->children())
        if (auto* card = child->getComponent<selfSpawner>()) card->readyForSpawn = card->SelfInt == 1;
}

void GameManager::placeHint(eng::SceneObject& lane, bool rightSide) {
    if (!rightSide) {
        if (eng::SceneObject* marker = lane.child(2)) hintUpdate(*marker);
        return;
    }
    rightHintUpdate(lane);
}

// As the player's, at the right end and facing left: the front card of the right side's row.
void GameManager::rightHintUpdate(const eng::SceneObject& lane) {
    // One hint serves the right side and is only moved by later taps. It is made when there is
    // none, from a path such as "EnemyHint/2/" plus the front card's bull; if that fails, the next
    // tap tries again.
    if (!rightHint_) {
        const std::string bull = frontCardBull(scene().findByName("enemyCards"));
        if (bull.empty()) return;
        eng::SceneObject* hint = scene().instantiate("EnemyHint/" + std::to_string(enemyInt) + "/" + bull,
                                                     scene().findByName("HintObjParent"));
        if (!hint) return;
        hint->transform().setLocalScale({-1, 1, 1});
        rightHint_ = hint->ref();
    }
    const eng::SceneObject* spawn = lane.child(kEnemySpawn);
    if (!spawn) return;
    const eng::Vec3 at = spawn->transform().position();
    // With a spawn point at x = 4 the hint stands at 3.35.
    rightHint_->transform().setPosition({at.x - kHintOffset, at.y, at.z});
}

void GameManager::hintUpdate(eng::SceneObject& posObj) {
    readFrontCardBull();
    // An existing hint is moved, not rebuilt. spawnBull destroys it, so the next tap makes one for
    // the card that is then in front.
    if (!hintObj) {
        if (hintString.empty()) return;
        eng::SceneObject* hint = scene().instantiate("Hint/" + std::to_string(selfInt) + "/" + hintString,
                                                     scene().findByName("HintObjParent"));
        if (!hint) return;
        hint->transform().setLocalScale({1, 1, 1});
        hintObj = hint->ref();
    }
    // The argument is the marker inside the lane, so the spawn point is reached through its
    // parent.
    const eng::SceneObject* spawn = posObj.parent() ? posObj.parent()->child(kSelfSpawn) : nullptr;
    if (!spawn) return;
    const eng::Vec3 at = spawn->transform().position();
    hintObj->transform().setPosition({at.x + kHintOffset, at.y, at.z});
}

void GameManager::readFrontCardBull() {
    const std::string bull = frontCardBull(scene().findByName("selfSpawners"));
    // Without a front card the last known bull is kept.
    if (!bull.empty()) hintString = bull;
}

// The name of the front card's icon object doubles as the bull's template name, so renaming an
// icon changes which hint is looked up. The result is empty if there is no row, no card with
// SelfInt 1, or no icon on it.
std::string GameManager::frontCardBull(const eng::SceneObject* row) {
    std::string bull;
    if (!row) return bull;
    for (const auto& child : row->children()) {
        const auto* card = child->getComponent<selfSpawner>();
        const eng::SceneObject* icon = child->child(SpawnerCard::kIcon);
        if (card && card->SelfInt == 1 && icon) bull = icon->name();
    }
    return bull;
}

void GameManager::spawnBull(const std::string& currentBullName, eng::SceneObject& crntSpawner) {
    // The hint goes with the first attempt, even if the lane proves blocked and the card has to
    // call again.
    if (hintObj) scene().destroy(hintObj.get());
    const eng::SceneObject* lane = objTOFade ? objTOFade->parent() : nullptr;
    // Blocked: the armed card calls again on its next step. An ended match takes no more bulls.
    if (!lane || spawnBlocked(lane, kSelfSpawn) || matchOver()) return;
    sendCardBull("Self/" + std::to_string(selfInt), currentBullName, objTOFade, kSelfSpawn, crntSpawner);
    // Cleared only after the call above, which takes this member by reference and reads the lane
    // through it. On the early return it stays set, so the next attempt aims at the same lane.
    objTOFade.reset();
}

// The bull, the queue moving on, and the lane's alert at the card's end for a while.
void GameManager::sendCardBull(const std::string& templateFolder, const std::string& bullName,
                               const eng::Ref<eng::SceneObject>& laneChild, size_t spawnPoint,
                               eng::SceneObject& crntSpawner) {
    // The caller must have checked that the marker and its parent exist; there is no test here.
    const eng::SceneObject* lane = laneChild->parent();
    createBull(templateFolder, bullName, *lane, spawnPoint);
    // Every card of the row, the sending one included, is told to check its place first;
    // afterSpawn on the sender comes last.
    if (const eng::SceneObject* row = crntSpawner.parent())
        for (const auto& child : row->children())
            if (auto* card = child->getComponent<selfSpawner>()) card->checkSelfIntVal();
    if (eng::SceneObject* alert = lane->descendant({spawnPoint, 0})) alert->setActive(true);
    startRoutine(hideAlertAfter(laneChild, spawnPoint));
    if (auto* card = crntSpawner.getComponent<selfSpawner>()) card->afterSpawn();
}

eng::Routine GameManager::alertFalseWait(eng::Ref<eng::SceneObject> parentObj) {
    return hideAlertAfter(std::move(parentObj), kSelfSpawn);
}

void GameManager::spawnEnemy(const std::string& currentBullName) {
    // The lane comes from the player's last tap if there is one, else from a draw. A drawn lane
    // stays in aiObj when it is blocked, so the next call tries it again and makes no new draw.
    if (!aiObj && !spawnObjs.empty())
        aiObj = spawnObjs[static_cast<size_t>(matchRandom().range(0, static_cast<int>(spawnObjs.size())))];
    const eng::SceneObject* lane = aiObj ? aiObj->parent() : nullptr;
    if (!lane || spawnBlocked(lane, kEnemySpawn) || matchOver()) return;
    createBull("Enemy/" + std::to_string(enemyInt), currentBullName, *lane, kEnemySpawn);
    if (eng::SceneObject* alert = lane->descendant({kEnemySpawn, 0})) alert->setActive(true);
    // The routine holds its own copy of the ref, so clearing aiObj on the next line does not stop
    // the alert from being hidden.
    startRoutine(enemyAlertFalseWait(aiObj));
    aiObj.reset();
}

void GameManager::spawnEnemyCard(const std::string& currentBullName, eng::SceneObject& crntSpawner) {
    if (rightHint_) scene().destroy(rightHint_.get());
    // Unlike spawnEnemy this never draws a lane: without a tap that left one pending, no bull is
    // sent.
    const eng::SceneObject* lane = aiObj ? aiObj->parent() : nullptr;
    if (!lane || spawnBlocked(lane, kEnemySpawn) || matchOver()) return;
    sendCardBull("Enemy/" + std::to_string(enemyInt), currentBullName, aiObj, kEnemySpawn, crntSpawner);
    aiObj.reset();
}

eng::Routine GameManager::enemyAlertFalseWait(eng::Ref<eng::SceneObject> parentObj) {
    return hideAlertAfter(std::move(parentObj), kEnemySpawn);
}

eng::Routine GameManager::hideAlertAfter(eng::Ref<eng::SceneObject> laneChild, size_t spawnPoint) {
    co_await eng::seconds(kAlertTime);
    // The lane is looked up only after the wait, since the marker may be gone by then.
    const eng::SceneObject* lane = laneChild ? laneChild->parent() : nullptr;
    if (eng::SceneObject* alert = lane ? lane->descendant({spawnPoint, 0}) : nullptr) alert->setActive(false);
}

// The bull comes from `templateFolder` and stands at the lane's spawn point, in the lane's
// container of its side, facing the other end.
eng::SceneObject* GameManager::createBull(const std::string& templateFolder, const std::string& bullName,
                                          const eng::SceneObject& lane, size_t spawnPoint) {
    // For Lane3 this is "Lane3Bulls". Its children follow the same side index as the lane's spawn
    // points, so one number selects both the container and the place.
    const eng::SceneObject* laneBulls = scene().findByName(lane.name() + "Bulls");
    eng::SceneObject* container = laneBulls ? laneBulls->child(spawnPoint) : nullptr;
    if (!container) {
        log().error("GameManager: lane '" + lane.name() + "' has no bull container for its side");
        return nullptr;
    }
    eng::SceneObject* bull = scene().instantiate(templateFolder + "/" + bullName, container);
    if (!bull) return nullptr;
    // The bull learns its lane and side here, from the same spawn point index that also decides
    // which way it faces.
    if (auto* unit = bull->getComponent<BullController>()) {
        unit->laneName = lane.name();
        unit->isEnemy = spawnPoint == kEnemySpawn;
    }
    if (const eng::SceneObject* spawn = lane.child(spawnPoint))
        bull->transform().setPosition(spawn->transform().position());
    bull->transform().setLocalScale({spawnPoint == kEnemySpawn ? -1.0f : 1.0f, 1, 1});
    return bull;
}

// A missing lane or checker counts as not blocked, which is why the spawning methods test the lane
// separately. isFull is only read here.
bool GameManager::spawnBlocked(const eng::SceneObject* lane, size_t spawnPoint) {
    const eng::SceneObject* area = lane ? lane->descendant({spawnPoint, 1}) : nullptr;
    const auto* checker = eng::componentOn<spaceChecker>(area);
    return checker && checker->isFull;
}

std::vector<std::string> GameManager::namesShown() const {
    return {playerName ? playerName->text() : "", enemyName ? enemyName->text() : ""};
}

// There is no separate flag: the shown result screens are the state. Hiding one of them during a
// match would let results be counted again.
bool GameManager::matchOver() const { return eng::isShown(winCanvas) || eng::isShown(lostCanvas); }

// The pause screen is not tested: offline the paused scene stands still anyway, and online the
// match goes on behind it.
bool GameManager::spawnersCharge() const {
    return !eng::isShown(homeCanvas) && !eng::isShown(winCanvas) && !eng::isShown(lostCanvas);
}
