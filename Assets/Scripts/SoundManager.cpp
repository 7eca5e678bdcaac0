/*
 * Routes the game's sound effects to an audio source. Most handlers pass a clip to play(), which
 * uses the main source when it is idle and otherwise a temporary child object that is destroyed
 * after the clip's length. The search sound goes its own way: onStartPrepare() always puts it on a
 * temporary object, and onStopPrepare() finds it again by its clip. GameManager::isSound is
 * checked when a sound starts, so turning it off does not silence one already playing.
 */
#include "Assets/Scripts/SoundManager.h"

#include <algorithm>
#include <optional>

#include "Assets/Scripts/GameManager.h"
#include "engine/Game.h"

namespace {
constexpr float kEffectVolume = 0.8f;
constexpr float kSpawnVolume = 0.5f;
const char* const kTemporaryName = "tempSound";
}  // namespace

void SoundManager::registerClass(eng::ClassRegistry& registry) {
    registry.add<SoundManager>("SoundManager")
        .field("buttonClip", &SoundManager::buttonClip)
        .field("prepareClip", &SoundManager::prepareClip)
        .field("completePrepareClip", &SoundManager::completePrepareClip)
        .field("bullSpawnClip", &SoundManager::bullSpawnClip)
        .field("bullHitClip", &SoundManager::bullHitClip)
        .field("superClip", &SoundManager::superClip)
        .field("eatGrassClip", &SoundManager::eatGrassClip)
        .field("winClip", &SoundManager::winClip)
        .field("lostClip", &SoundManager::lostClip)
        .field("Nonet", &SoundManager::Nonet)
        .field("spawnCompleteClip", &SoundManager::spawnCompleteClip)
        .field("aSource", &SoundManager::aSource)
        .operation("onButtonClick", &SoundManager::onButtonClick)
        .operation("onSpawnComplete", &SoundManager::onSpawnComplete)
        .operation("onNonet", &SoundManager::onNonet)
        .operation("onStartPrepare", &SoundManager::onStartPrepare)
        .operation("onCompletePrepare", &SoundManager::onCompletePrepare)
        .operation("onStopPrepare", &SoundManager::onStopPrepare)
        .operation("onBullSpawn", &SoundManager::onBullSpawn)
        .operation("onBullHit", &SoundManager::onBullHit)
        .operation("onSuper", &SoundManager::onSuper)
        .operation("onGrassEat", &SoundManager::onGrassEat)
        .operation("onWin", &SoundManager::onWin)
        .operation("onLost", &SoundManager::onLost);
}

void SoundManager::awake() {
    // A source supplied by the scene keeps its own settings; the volume and loop values below
    // apply only to one made here.
    if (aSource) return;
    auto* source = object().addComponent<eng::AudioSource>();
    source->setLoop(false);
    source->setPlayOnAwake(false);
    source->setVolume(kEffectVolume);
    aSource = source->ref<eng::AudioSource>();
}

void SoundManager::onButtonClick() { play(buttonClip, kEffectVolume); }

void SoundManager::onSpawnComplete() { play(spawnCompleteClip, kEffectVolume); }

void SoundManager::onNonet() { play(Nonet, kEffectVolume); }

void SoundManager::onStartPrepare(float disableAfter) {
    if (!GameManager::isSound || !prepareClip) return;
    // A negative duration becomes 0. Removal is scheduled before the sound starts, so the loop
    // ends with its object even if onStopPrepare() is not called.
    eng::AudioSource* source = temporarySource(std::max(disableAfter, 0.0f));
    source->setPlayOnAwake(true);
    // The object's lifetime ends this sound, not the clip's length, so it has to loop to fill the
    // whole search.
    source->setLoop(true);
    source->setVolume(kEffectVolume);
    source->setClip(prepareClip);
    source->play();
}

void SoundManager::onCompletePrepare() { play(completePrepareClip, kEffectVolume); }

void SoundManager::onStopPrepare() {
    // Matches are gathered first and destroyed afterwards, so the walk over the children does not
    // depend on what destroying does to that list. Comparing clips leaves other temporary sounds
    // playing.
    std::vector<eng::SceneObject*> searching;
    for (const auto& child : object().children())
        if (const auto* source = child->getComponent<eng::AudioSource>();
            source && source->clip() == prepareClip)
            searching.push_back(child.get());
    for (eng::SceneObject* temporary : searching) scene().destroy(temporary);
}

void SoundManager::onBullSpawn(int bullInt) {
    // Types count from 1 and the list from 0: type 1 plays entry 0. With five clips, 0 and 6 are
    // both ignored.
    if (bullInt < 1 || bullInt > static_cast<int>(bullSpawnClip.size())) return;
    // The volume is given twice so that the call is equally quiet on a temporary source and on the
    // main one.
    play(bullSpawnClip[static_cast<size_t>(bullInt - 1)], kSpawnVolume, kSpawnVolume);
}

void SoundManager::onBullHit() { play(bullHitClip, kEffectVolume); }

void SoundManager::onSuper() { play(superClip, kEffectVolume); }

void SoundManager::onGrassEat() { play(eatGrassClip, kEffectVolume); }

void SoundManager::onWin() { play(winClip, kEffectVolume); }

void SoundManager::onLost() { play(lostClip, kEffectVolume); }

// The main source keeps whatever volume it has unless `mainVolume` is given: after a bull's call,
// every later sound on it plays at the spawn volume.
void SoundManager::play(const eng::AudioClip& clip, float temporaryVolume, std::optional<float> mainVolume) {
    // An unset clip must stop here, because its length is read further down.
    if (!GameManager::isSound || !clip) return;
    // Without a main source, as before awake() has run, every sound takes the temporary path.
    if (aSource && !aSource->isPlaying()) {
        aSource->setClip(clip);
        if (mainVolume) aSource->setVolume(*mainVolume);
        aSource->play();
        return;
    }
    // The object lives exactly as long as its clip: a clip of 1.5 seconds is removed 1.5 seconds
    // from now.
    eng::AudioSource* source = temporarySource(clip->length);
    source->setPlayOnAwake(false);
    source->setLoop(false);
    source->setVolume(temporaryVolume);
    source->setClip(clip);
    source->play();
}

eng::AudioSource* SoundManager::temporarySource(double lifetime) {
    eng::SceneObject* temporary = scene().createObject(kTemporaryName, &object());
    // Scheduling the removal at creation means callers have nothing to clean up.
    scene().destroy(temporary, lifetime);
    return temporary->addComponent<eng::AudioSource>();
}
