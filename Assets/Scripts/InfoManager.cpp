#include "Assets/Scripts/InfoManager.h"

#include "Assets/Scripts/GameManager.h"
#include "engine/Game.h"

namespace {
constexpr float kMusicVolume = 0.2f;
}

void InfoManager::registerClass(eng::ClassRegistry& registry) {
    registry.add<InfoManager>("InfoManager")
        .field("DeffaultDp", &InfoManager::DeffaultDp)
        .field("SelfProfile", &InfoManager::SelfProfile)
        .field("EnemyProfile", &InfoManager::EnemyProfile)
        .field("SelfName", &InfoManager::SelfName)
        .field("EnemyName", &InfoManager::EnemyName)
        .field("asource", &InfoManager::asource);
}

InfoManager* InfoManager::instance(const eng::Scene& scene) { return scene.findKeptOfType<InfoManager>(); }

// Each runtime has its own holder: the first one it kept.
void InfoManager::awake() {
    if (instance(scene())) {
        scene().destroy(&object());
        return;
    }
    scene().keepAcrossReloads(&object());
    asource = object().getRef<eng::AudioSource>();
}

void InfoManager::update() {
    if (!asource) return;
    // Only the two volumes the switch itself uses are touched; any other is the scene's choice.
    const float volume = asource->volume();
    if (GameManager::isMusic && volume == 0.0f)
        asource->setVolume(kMusicVolume);
    else if (!GameManager::isMusic && volume == kMusicVolume)
        asource->setVolume(0.0f);
}
