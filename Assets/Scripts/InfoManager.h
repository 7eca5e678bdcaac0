#pragma once

#include <string>

#include "engine/Game.h"

namespace eng {
class AudioSource;
class ClassRegistry;
}  // namespace eng

// The identity holder: both players' names and avatars, and the background music. The first one
// survives every reload; the copies later loads bring remove themselves.
class InfoManager : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    eng::Sprite DeffaultDp;
    // The holder that survives reloads in this runtime; nullptr before it woke.
    static InfoManager* instance(const eng::Scene& scene);
    eng::Sprite SelfProfile;
    eng::Sprite EnemyProfile;
    std::string SelfName;
    std::string EnemyName;

private:
    eng::Ref<eng::AudioSource> asource;

public:
    static inline bool isGuest = false;

    void awake() override;
    // Follows the music switch.
    void update() override;
};
