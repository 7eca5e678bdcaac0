/*
 * Fills the lanes of a running match with bulls and keeps their number up. A bull's running index
 * alone decides its lane, side and type: the constructor counts from 0, and keepUp() goes on from
 * placed_. The bulls belong to the scene and are counted there afresh, so no pointers to them are
 * kept here.
 */
#include "bench/floor/Crowd.h"

#include <string>

#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/GameManager.h"

namespace bench {

namespace {

constexpr int kLanes = 5;
constexpr float kSpawnX = 7.8f;  // world units, the spawn points' distance from the centre

eng::SceneObject* container(eng::Scene& scene, int lane, bool enemy) {
    eng::SceneObject* bulls = scene.find("BattleCanvas/playArea/Lane" + std::to_string(lane) + "Bulls");
    return bulls ? bulls->child(enemy ? 1 : 0) : nullptr;
}

}  // namespace

Crowd::Crowd(eng::HeadlessRuntime& rt, int count) : rt_(rt), count_(count) {
    // The first ones spread along the lanes, each side from its own end towards the middle.
    for (int i = 0; i < count_; ++i) {
        // Whole-number division puts ten bulls, one per lane and side, at each step. With 200
        // bulls `along` runs from 0 to 19/21, so the last stop about 0.74 units short of the
        // centre.
        const float along =
            static_cast<float>(i / (2 * kLanes)) / static_cast<float>(count_ / (2 * kLanes) + 1);
        const bool enemy = (i / kLanes) % 2 == 1;
        place(i, enemy ? kSpawnX * (1 - along) : -kSpawnX * (1 - along));
    }
}

bool Crowd::place(int i, float x) {
    eng::Scene& scene = rt_.runtime().scene();
    // Index 37 gives lane 3, the enemy side and type 4.
    const int lane = i % kLanes + 1;
    const bool enemy = (i / kLanes) % 2 == 1;
    const int type = (i / (2 * kLanes)) % 4 + 1;
    eng::SceneObject* under = container(scene, lane, enemy);
    if (!under) return false;
    const std::string path = std::string(enemy ? "Enemy" : "Self") + "/1/bull" + std::to_string(type);
    eng::SceneObject* bull = scene.instantiate(path, under);
    auto* controller = bull ? bull->getComponent<BullController>() : nullptr;
    if (!controller) return false;
    controller->isEnemy = enemy;
    controller->laneName = "Lane" + std::to_string(lane);
    const eng::Vec3 at = bull->transform().position();
    bull->transform().setPosition({x, at.y, at.z});
    // Counts successes only, so after a failure keepUp() tries the same index again.
    ++placed_;
    return true;
}

bool Crowd::keepUp() {
    GameManager* director = rt_.runtime().scene().findObjectOfType<GameManager>();
    if (!director) return false;
    director->selfLifeValue = director->enemyLifeValue = 1;
    for (int missing = count_ - bulls(); missing > 0; --missing) {
        const int i = placed_;
        // Must match the side rule in place(), or bulls would start at the other side's end.
        const bool enemy = (i / kLanes) % 2 == 1;
        if (!place(i, enemy ? kSpawnX : -kSpawnX)) return false;
    }
    return true;
}

int Crowd::bulls() const {
    eng::Scene& scene = rt_.runtime().scene();
    int count = 0;
    for (int lane = 1; lane <= kLanes; ++lane)
        for (bool enemy : {false, true})
            if (const eng::SceneObject* under = container(scene, lane, enemy))
                for (const auto& bull : under->children()) count += bull->activeSelf() && bull->alive();
    // Inactive or dead bulls still under a container don't count, so they get replaced.
    return count;
}

}  // namespace bench
