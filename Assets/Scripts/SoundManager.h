#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/Game.h"

namespace eng {
class AudioSource;
class ClassRegistry;
class SceneObject;
}  // namespace eng

// Plays every sound effect of the game. Its own source takes a sound when idle; a sound that finds
// it busy gets a short-lived object of its own, so overlapping sounds never cut each other off.
class SoundManager : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);
    // The scene's one sound manager plays `effect`; a scene without one stays silent.
    template <class... Params, class... Args>
    static void playIn(const eng::Scene& scene, void (SoundManager::*effect)(Params...), Args&&... args) {
        if (SoundManager* sounds = scene.findObjectOfType<SoundManager>())
            (sounds->*effect)(std::forward<Args>(args)...);
    }

private:
    eng::AudioClip buttonClip;
    eng::AudioClip prepareClip;
    eng::AudioClip completePrepareClip;
    std::vector<eng::AudioClip> bullSpawnClip;
    eng::AudioClip bullHitClip;
    eng::AudioClip superClip;
    eng::AudioClip eatGrassClip;
    eng::AudioClip winClip;
    eng::AudioClip lostClip;
    eng::AudioClip Nonet;
    eng::AudioClip spawnCompleteClip;
    eng::Ref<eng::AudioSource> aSource;

public:
    // Makes the main source when the scene supplies none.
    void awake() override;

    void onButtonClick();
    void onSpawnComplete();
    void onNonet();
    // The search sound loops on an object of its own for `disableAfter` seconds.
    void onStartPrepare(float disableAfter);
    void onCompletePrepare();
    // An abandoned search takes its looping sound with it.
    void onStopPrepare();
    // A bull's call by its type, 1 to 5; it leaves the main source at the quieter spawn volume.
    void onBullSpawn(int bullInt);
    void onBullHit();
    void onSuper();
    void onGrassEat();
    void onWin();
    void onLost();

private:
    void play(const eng::AudioClip& clip, float temporaryVolume, std::optional<float> mainVolume = {});
    // A child object with a source of its own, removed `lifetime` seconds from now.
    eng::AudioSource* temporarySource(double lifetime);
};
