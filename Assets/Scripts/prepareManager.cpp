/*
 * Plays the opponent search shown before a match. Enabling the screen resets it, fills in the
 * player's side and starts two things in parallel: changeSprite() flicking through avatars, and
 * the stoppr() routine that ends the search after a random time. Whichever avatar is showing then
 * becomes the opponent, is stored in InfoManager, and the match starts. A lost network cuts this
 * short from within changeSprite().
 */
#include "Assets/Scripts/prepareManager.h"

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "engine/Game.h"

namespace {

constexpr double kFirstFlick = 1.0;

// A counter never stored shows as "0".
std::string counter(const eng::Component& from, const std::string& key) {
    return std::to_string(from.prefs().getInt(key, 0));
}

}  // namespace

void prepareManager::registerClass(eng::ClassRegistry& registry) {
    registry.add<prepareManager>("prepareManager")
        .field("selfImage", &prepareManager::selfImage)
        .field("enemyImage", &prepareManager::enemyImage)
        .field("selfName", &prepareManager::selfName)
        .field("enemyName", &prepareManager::enemyName)
        .field("selfWin", &prepareManager::selfWin)
        .field("selfLose", &prepareManager::selfLose)
        .field("enemyWin", &prepareManager::enemyWin)
        .field("enemyLose", &prepareManager::enemyLose)
        .field("enemyResult", &prepareManager::enemyResult)
        .field("findObj", &prepareManager::findObj)
        .operation("changeSprite", &prepareManager::changeSprite);
}

// The scene's own picture is kept before flicking replaces it, so that showSearching() can put it
// back for each new search.
void prepareManager::awake() { unknownOpponent_ = enemyImage ? enemyImage->sprite() : eng::Sprite(); }

void prepareManager::onEnable() {
    showSearching();
    if (const InfoManager* info = scene().findObjectOfType<InfoManager>()) {
        if (selfImage) selfImage->setSprite(info->SelfProfile);
        eng::setText(selfName, info->SelfName);
    }
    eng::setText(selfWin, counter(*this, "win"));
    eng::setText(selfLose, counter(*this, "lose"));
    // Drawn once per showing, so the pace stays even within one search.
    const double interval = random().range(0.01f, 0.04f);
    scheduleRepeating("changeSprite", kFirstFlick, interval);
    startRoutine(stoppr());
}

void prepareManager::showSearching() {
    if (enemyImage) enemyImage->setSprite(unknownOpponent_);
    eng::setText(enemyName, "");
    eng::setActive(enemyResult, false);
    eng::setActive(findObj, true);
    showSearchIndicator(true);
}

// Without network the screen hides itself, and with it the search and its sound: one sound and
// one toast, and the player is back on the home screen, free to start again.
void prepareManager::changeSprite() {
    const GameManager* director = GameManager::find(scene());
    if (device().networkReachable()) {
        if (!director || director->enemySprites.empty() || !enemyImage) return;
        // The upper bound is exclusive: eight sprites give picks 0 to 7.
        const int pick = random().range(0, static_cast<int>(director->enemySprites.size()));
        enemyImage->setSprite(director->enemySprites[static_cast<size_t>(pick)]);
        return;
    }
    // The repeats are cancelled first, so the sound and the warning below come once.
    cancelScheduled("changeSprite");
    object().setActive(false);
    eng::setActive(findObj, false);
    showSearchIndicator(false);
    SoundManager::playIn(scene(), &SoundManager::onStopPrepare);
    GameManager::warnNoNetwork(scene());
}

eng::Routine prepareManager::stoppr() {
    const float searching = random().range(4.0f, 5.5f);
    // Sound and wait get the same duration, so the loop runs out as the search ends. With at least
    // 4 seconds and a first flick after 1, the avatars have time to change.
    SoundManager::playIn(scene(), &SoundManager::onStartPrepare, searching);
    co_await eng::seconds(searching);
    SoundManager::playIn(scene(), &SoundManager::onCompletePrepare);
    // Flicking has to stop before settling, or a later flick would show a face other than the
    // stored opponent's.
    cancelScheduled("changeSprite");
    settleOn(enemyImage ? enemyImage->sprite() : eng::Sprite());
    eng::setActive(enemyResult, true);
    eng::setActive(findObj, false);
    showSearchIndicator(false);
    // The match starts last, once the opponent's picture and name are in InfoManager.
    if (GameManager* director = GameManager::find(scene())) director->startGame();
}

// The avatar on screen is the opponent: its name is shown and stored, its record read.
void prepareManager::settleOn(const eng::Sprite& opponent) {
    const std::string name = opponent ? opponent->name : std::string();
    eng::setText(enemyName, name);
    if (InfoManager* info = scene().findObjectOfType<InfoManager>()) {
        info->EnemyProfile = opponent;
        info->EnemyName = name;
    }
    // Records are kept per avatar name: a sprite named "Rex" reads "Rexwin" and "Rexlose".
    eng::setText(enemyWin, counter(*this, name + "win"));
    eng::setText(enemyLose, counter(*this, name + "lose"));
}

void prepareManager::showSearchIndicator(bool shown) {
    // The indicator is found by position, as child 1 of the avatar's parent, so reordering those
    // children would toggle the wrong object.
    const eng::SceneObject* frame = enemyImage ? enemyImage->object().parent() : nullptr;
    if (eng::SceneObject* indicator = frame ? frame->child(1) : nullptr) indicator->setActive(shown);
}
