#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Game.h"

namespace eng {
class Button;
class ClassRegistry;
class Image;
class SceneObject;
class Text;
}  // namespace eng

class InfoManager;
class SoundManager;

// The director of the game scene: the first screen, the offline and online starts, both sides'
// life, the win and the loss with their records, pause, return home and restart.
class GameManager : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);
    // Whether a preference key holds a record this class counts ("win", "battle", an opponent's
    // name followed by "selfLost", ...): such a count never falls below 0.
    static bool countsRecord(const std::string& key);
    // The scene's director, found at the moment of use; nullptr when none is active.
    static GameManager* find(const eng::Scene& scene);
    // What the player hears and reads when the network is missing.
    static constexpr const char* kNoNetwork = "Network Unvailble, please try again..";
    static void warnNoNetwork(const eng::Scene& scene, const std::string& text = kNoNetwork);

    // The player's choices for the life of the app; they survive reloads and are never stored.
    static inline bool isRestart = false;
    static inline bool isMusic = true;
    static inline bool isSound = true;
    // A match between two programs on one network: the host plays the left side, the joiner the
    // right; both run the whole match from one seed and the same lane taps. Each counts its own
    // side's result, and draws its own name and life on the left.
    static inline bool isNetwork = false;
    static inline bool isJoiner = false;
    // The names the two players gave each other at pairing: this one's and the other's, by which
    // the records of the match are kept.
    static inline std::string networkSelfName;
    static inline std::string networkPeerName;
    // The avatar number the other player sent: not trusted, so checked where it shows (a number
    // outside the built-in pictures shows the unknown rival's face).
    static inline int networkPeerAvatar = 0;

    std::vector<eng::Ref<eng::SceneObject>> spawnObjs;
    eng::Ref<eng::SceneObject> spawnerParent;
    std::vector<eng::Ref<eng::SceneObject>> lane1Bulls;
    std::vector<eng::Ref<eng::SceneObject>> lane2Bulls;
    std::vector<eng::Ref<eng::SceneObject>> lane3Bulls;
    std::vector<eng::Ref<eng::SceneObject>> lane4Bulls;
    std::vector<eng::Ref<eng::SceneObject>> lane5Bulls;
    // The lane list of the lane named `laneName` ("Lane1" to "Lane5"); nullptr for any other name.
    std::vector<eng::Ref<eng::SceneObject>>* laneList(const std::string& laneName);
    const std::vector<eng::Ref<eng::SceneObject>>* laneList(const std::string& laneName) const;
    // Takes `bull` out of whichever lane list holds it.
    void leaveLaneLists(const eng::SceneObject& bull);
    eng::Ref<eng::SceneObject> LoginBtn;
    int selfInt = 1;
    int enemyInt = 1;
    eng::Ref<eng::SceneObject> selfLife;
    eng::Ref<eng::SceneObject> enemyLife;
    float selfLifeValue = 1;
    float enemyLifeValue = 1;
    std::vector<eng::Sprite> enemySprites;
    eng::Ref<eng::SceneObject> homeCanvas;
    eng::Ref<eng::SceneObject> playCanvas;
    eng::Ref<eng::SceneObject> prepareCanvas;

private:
    eng::Ref<eng::SceneObject> objTOFade;

public:
    eng::Ref<eng::SceneObject> lostCanvas;
    eng::Ref<eng::SceneObject> winCanvas;
    eng::Ref<eng::SceneObject> pauseCanvas;
    eng::Ref<eng::SceneObject> settingCanvas;
    eng::Ref<eng::SceneObject> helpCanvas;
    eng::Ref<eng::SceneObject> loginCanvas;
    eng::Ref<eng::SceneObject> profileCanvas;
    eng::Ref<eng::SceneObject> Wifi_Multicanvas;
    eng::Ref<eng::SceneObject> Profile_Popup;

private:
    eng::Ref<eng::SceneObject> hintObj;
    std::string hintString;

public:
    eng::Ref<eng::SceneObject> aiObj;

private:
    eng::Ref<eng::Text> ratioTxt;
    eng::Ref<eng::Text> playerNameTxt;
    eng::Ref<eng::Text> enemyNameTxt;
    eng::Ref<eng::Text> playerWonTxt;
    eng::Ref<eng::Text> playerLostTxt;
    eng::Ref<eng::Text> enemyWonTxt;
    eng::Ref<eng::Text> enemyLostTxt;
    eng::Ref<eng::SceneObject> playerDp;
    eng::Ref<eng::SceneObject> enemyDp;
    eng::Ref<eng::Text> playerName;
    eng::Ref<eng::Text> enemyName;
    eng::Ref<eng::Image> playerProfile;
    eng::Ref<eng::Image> enemyProfile;
    eng::Ref<eng::SceneObject> fetchingPop;
    eng::Ref<eng::SceneObject> waitingOpponetPop;
    eng::Sprite onSoundSprite;
    eng::Sprite offSoundSprite;
    eng::Ref<eng::Button> soundBtn;
    eng::Ref<eng::Button> musicBtn;
    // The rival's picture while nobody has arrived: never the player's own.
    eng::Sprite unknownRivalDp;

public:
    // Director creation.
    void awake() override;
    // A player signed in before shows as the one the avatar picker holds; an online restart shows
    // the waiting look at once.
    void start() override;
    void playOffline();
    void playOnline();
    void fetchingComplete();
    void setUp();
    void startGame();
    eng::Routine startWait();
    void playerWait();
    // Life bars, then the loss and the win.
    void fixedUpdate() override;
    // Presentation only: the lane flashes that have played go, and a tap in a frame without a fixed
    // step answers in that frame.
    void update() override;
    // Stops the match against the game's own opponent until resume; online it goes on.
    void pause();
    void resume();
    void resumeWait();
    void homeBack();
    // Leaves the match: offline at once, online once the player accepts the loss.
    void PauseHomeBack();
    void leaveAsLoss();
    void leaveConfirmBack();
    void restartGame();
    // Plays the match whose result shows again from its start; nothing is counted again.
    void watchAgain();

    void GameWon();
    void GameLost();

    // One opponent emotion, "happy" or "sad", at the opponent's anchor.
    void spawnEnemyEmoji(const std::string& emotion);
    // One player emotion by its template name; nothing in guest play.
    void spawnEmoji(const std::string& emojiName);

    // Shows an arrival's damage text; every call hides it 1.2 s later.
    void disableTxt(eng::SceneObject& txt);
    eng::Routine vlTxtDisable(eng::Ref<eng::SceneObject> txt);
    // Shows the hint of the front card's bull by the lane of `posObj`, or moves the live one there.
    void hintUpdate(eng::SceneObject& posObj);
    // Sends the front card's bull into the pending lane, unless its start is blocked, and moves
    // the queue on.
    void spawnBull(const std::string& currentBullName, eng::SceneObject& crntSpawner);
    eng::Routine alertFalseWait(eng::Ref<eng::SceneObject> parentObj);
    // Sends an opponent bull into the target lane, unless the opponent's end of it is blocked.
    void spawnEnemy(const std::string& currentBullName);
    eng::Routine enemyAlertFalseWait(eng::Ref<eng::SceneObject> parentObj);

    // A lane tap of one side of a match between two programs, applied by both on the same frame:
    // `lane` 1 to 5, `rightSide` for the joiner's. Another lane number is ignored.
    void tapLane(bool rightSide, int lane);
    // The right side's card asks for its bull: into its pending lane (the target `aiObj`), unless
    // the right end of it is blocked; then the right side's queue moves on.
    void spawnEnemyCard(const std::string& currentBullName, eng::SceneObject& crntSpawner);
    // The lane (1 to 5) the player here tapped in a match between two programs, for the program
    // to pass on; 0 when none since the last call. Such a tap acts only once passed back.
    int takeLocalTap() { return std::exchange(localTap_, 0); }
    // The name this player goes by against a second player: the signed-in identity's, else the
    // one the profile stored, else the identity holder's, else "Player"; never empty, since the
    // other side keys its records by it.
    static std::string ownName(const eng::Scene& scene);
    // The avatar number this player picked (the avatar picker's, as the store holds it); 0 when
    // there is no picker.
    static int ownAvatar(const eng::Scene& scene);
    // The waiting popup while the frame waits for the other program's taps (presentation only:
    // the match itself stands still meanwhile).
    void showWaitingForPeer(bool shown) { eng::setActive(waitingOpponetPop, shown); }
    // The lane a side's next bull goes to ("Lane1" to "Lane5"), or "" while none is pending.
    std::string pendingLane(bool rightSide) const;

    // A lane's spawn points by child position: the player's, then the opponent's.
    static constexpr size_t kSelfSpawn = 0;
    static constexpr size_t kEnemySpawn = 1;
    // Whether the spawn area at one end of `lane` holds a bull that blocks new ones there.
    static bool spawnBlocked(const eng::SceneObject* lane, size_t spawnPoint);
    // The spawners charge while neither the home screen nor a result screen shows.
    bool spawnersCharge() const;
    // A result screen shows: the match has its one result, and nothing changes it.
    bool matchOver() const;
    // The names on the play screen: the player's, then the opponent's.
    std::vector<std::string> namesShown() const;

    // Menus and popups. Every popup closes alike: the click, "popBack", hidden 0.7 s later.
    void settingBtn();
    void setingBack();
    void SoundBtn();
    void MusicBtn();
    void checkSound();
    void checkMusic();
    void helpBtn();
    void helpBack();
    void Wifi_Multiplayer_Btn();
    void wifi_multiplayertBack();
    // The lobby of a match between two programs on one network: hosting shows the code to give
    // and the wait; joining takes the host's address and its code. The program does the rest.
    void hostLocalMatch();
    void showJoinEntry();
    void joinLocalMatch();
    // The lobby's request to the program, taken between frames: "host", "join", "leave" or "".
    std::string takeLobbyRequest() { return std::exchange(lobbyRequest_, std::string()); }
    // What the join panel's field `name` ("address", "code") holds.
    std::string lobbyEntry(const std::string& name) const;
    void showLobbyCode(const std::string& code);
    // A failure's words ("wrong code", "host gone", ...), or "" to clear them.
    void showLobbyStatus(const std::string& words);
    // The join panel is open: the program listens for the games hosts announce.
    bool lobbyListening() const;
    // A game heard on the network: its host's name, address and avatar number (unchecked).
    struct GameHeard {
        std::string name;
        std::string address;
        int avatar = 0;
    };
    static constexpr std::size_t kGamesShown = 3;
    // The join panel's rows of games heard, one for each row: an empty one is hidden.
    void showGamesFound(const std::vector<std::optional<GameHeard>>& rows);
    void chooseFoundGame(int index);
    void ProfileBtn();
    void ProfileBack();
    // The login popup while signed out, else the signed-in profile.
    void OnSocialLogin();
    void onSocialLoginBack();
    void backFromLogin();
    void SocialLogout();
    // Takes the picture and name on the identity holder's object as the player's.
    void afterlogin();
    void logIn();
    // Each asks the account service after its log line; a sign-in that succeeds ends in afterlogin.
    void fbLogin();
    void googleLogin();
    void openProfile();
    void rate();
    void shareScore();
    void shareApp();
    void Privacy_policy_Btn();
    void achievement();
    eng::Routine popDisableWait(eng::Ref<eng::SceneObject> pop);

    // The advertising routine of the match starts.
    eng::Routine isshowads();

private:
    // registerClass in two parts: the fields the scene sets, the operations its buttons call.
    static void describeFields(eng::ClassBuilder<GameManager>& described);
    static void describeOperations(eng::ClassBuilder<GameManager>& described);
    // Until the rival arrives the play screen shows the player, and "Player2" with no face.
    void showWaitingForRival();
    void openWithToggles(const eng::Ref<eng::SceneObject>& popup);
    void closePopup(const eng::Ref<eng::SceneObject>& popup);
    // A toggle's children: the look while on, the look while off.
    static constexpr size_t kToggleOn = 0;
    static constexpr size_t kToggleOff = 1;
    void showToggle(const eng::Ref<eng::Button>& toggle, bool on);
    // The avatar image on the login button.
    eng::Image* loginAvatar() const;
    void askSignIn(eng::SignInKind kind, int loginKind);
    void signedIn(int loginKind);
    void takeSignedInPlayer();
    bool signedInNow() const;
    void showLoginCaption(const std::string& caption);
    void signInFailed(const std::string& reason);
    // A sign-in asked for and not yet answered: further presses wait for it.
    bool signingIn_ = false;
    // The login popup's panel: its hint, its sign-in buttons and its sign-in under way.
    static constexpr size_t kLoginHint = 1;
    static constexpr size_t kFacebookButton = 2;
    static constexpr size_t kGoogleButton = 3;
    static constexpr size_t kSigningIn = 5;
    void showSigningIn(bool underWay);

    void countResult(const eng::Ref<eng::SceneObject>& screen, const char* playerKey,
                     const char* opponentSuffix, const char* headToHeadSuffix);
    void resultDisplay(eng::SceneObject& canvasObj);

    void showEmotion(const std::string& templateName, const char* anchorName);
    InfoManager* identity() const;
    // The name an ended match is counted against.
    std::string recordName() const;
    void addOne(const std::string& key);
    void addOneFor(const std::string& opponent, const char* suffix);
    std::string counterText(const std::string& key) const;
    void leaveMatch();
    void noteWhatComesNext();
    void showLeaveConfirmation(bool shown);
    void easeBar(const eng::Ref<eng::SceneObject>& bar, float lifeValue);
    // A tap on a lane: it becomes the pending lane and the opponent's target, and arms the
    // front card when the player's end of it is free.
    void laneTap();
    void tapSelfLane(eng::SceneObject& lane, bool namesTarget);
    void tapEnemyLane(eng::SceneObject& lane);
    static int laneNumber(const eng::SceneObject& lane);
    void armFrontCard(const eng::SceneObject* row);
    // Against a second player: the right side's cards instead of the opponent's spawners.
    void playNetwork();
    eng::Ref<eng::SceneObject> battleCanvas() const;
    void showNetworkPlayers();
    void detectResult();
    int localTap_ = 0;
    std::string lobbyRequest_;
    std::vector<std::optional<std::string>> foundAddresses_;
    // One of the built-in avatar pictures by its number; the unknown rival's face for any other.
    eng::Sprite avatarPicture(int number) const;
    // A part of the lobby's panel by its path there ("hostPanel/code"), shown or not.
    eng::SceneObject* lobbyPart(const std::string& path) const;
    void showLobbyPart(const std::string& path, bool shown);
    // What a tap shows on its lane: the lane lit up, or its blocked start with the bulls there;
    // the right side's answers for a second player there.
    static constexpr size_t kTapFlash = 7;
    static constexpr size_t kBlockedFlash = 8;
    static constexpr size_t kEnemyFadeMarker = 9;
    static constexpr size_t kEnemyTapFlash = 10;
    static constexpr size_t kEnemyBlockedFlash = 11;
    void showBlocked(eng::SceneObject& lane, bool rightSide);
    void flashLane(eng::SceneObject& lane, size_t flash);
    void hidePlayedFlashes();
    // Shown flashes, each hidden once its animation has played: a frame's look, not a timed
    // routine, so that an answer shown early on one program alone leaves the match as it is.
    std::vector<eng::Ref<eng::SceneObject>> flashesShown_;
    // A tap's answer on its lane at one end: its marker, then its blocked start or the hint and the
    // lane lit up.
    void showTapAnswer(eng::SceneObject& lane, bool rightSide, bool blocked);
    // The answer to a tap as it acts, unless this program showed it at the click already.
    void answerTap(eng::SceneObject& lane, bool rightSide, bool blocked);
    // Against a second player, this player's tap answers at the click, though it acts some frames
    // later on both programs: presentation only, taken back by the answer as it acts.
    struct TapEcho {
        int lane;
        bool blocked;
        bool madeHint;
    };
    void echoTap(eng::SceneObject& lane);
    std::optional<TapEcho> takeEcho(bool rightSide, int lane);
    std::vector<TapEcho> echoes_;
    // The lane of the release a frame without a fixed step answered, which the next fixed step
    // takes; 0 when none.
    int echoedLane_ = 0;
    // The hint by a lane at one end: the player's, or the right side's second player's.
    eng::Ref<eng::SceneObject>& hintOf(bool rightSide) { return rightSide ? rightHint_ : hintObj; }
    void placeHint(eng::SceneObject& lane, bool rightSide);
    void rightHintUpdate(const eng::SceneObject& lane);
    eng::Ref<eng::SceneObject> rightHint_;
    // The front card's bull name into `hintString`.
    void readFrontCardBull();
    // The bull name of the front card of a card row; "" when it has none.
    static std::string frontCardBull(const eng::SceneObject* row);
    eng::SceneObject* createBull(const std::string& templateFolder, const std::string& bullName,
                                 const eng::SceneObject& lane, size_t spawnPoint);
    void sendCardBull(const std::string& templateFolder, const std::string& bullName,
                      const eng::Ref<eng::SceneObject>& laneChild, size_t spawnPoint,
                      eng::SceneObject& crntSpawner);
    eng::Routine hideAlertAfter(eng::Ref<eng::SceneObject> laneChild, size_t spawnPoint);
};
