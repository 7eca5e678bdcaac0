#pragma once

#include <string>

#include "Assets/Scripts/BullController.h"
#include "engine/physics/Body.h"
#include "tests/game/GameScene.h"

// The real scene in an offline match, with bulls placed through their templates as a spawner
// places them: under the lane's container of their side, side and lane set right after creation.
class BattleScene : public GameScene {
protected:
    static constexpr float kSpawnX = 7.8f;  // world units, the spawn points' distance from the centre

    void SetUp() override {
        GameScene::SetUp();
        click("HomeCanvas/PlayOfflineBtn");
    }

    // A bull of `side` ("Self" or "Enemy") in lane 1..5 at world x; it starts moving at the next step.
    BullController& place(const std::string& side, int type, int lane, float x, int artSet = 1) {
        const bool enemy = side == "Enemy";
        const std::string laneName = "Lane" + std::to_string(lane);
        eng::SceneObject* container =
            object("BattleCanvas/playArea/" + laneName + "Bulls").child(enemy ? 1 : 0);
        const std::string path = side + "/" + std::to_string(artSet) + "/bull" + std::to_string(type);
        eng::SceneObject* bull = scene().instantiate(path, container);
        if (!bull) throw std::runtime_error("no template " + path);
        auto* controller = bull->getComponent<BullController>();
        if (!controller) throw std::runtime_error(path + " has no BullController");
        controller->isEnemy = enemy;
        controller->laneName = laneName;
        const eng::Vec3 at = bull->transform().position();
        bull->transform().setPosition({x, at.y, at.z});
        return *controller;
    }

    std::vector<eng::Ref<eng::SceneObject>>& laneList(int lane) {
        auto* list = director().laneList("Lane" + std::to_string(lane));
        if (!list) throw std::runtime_error("no lane list for lane " + std::to_string(lane));
        return *list;
    }

    static float x(const BullController& bull) { return bull.object().transform().position().x; }
    static float speed(const BullController& bull) {
        const auto* body = bull.object().getComponent<eng::Body>();
        return body ? body->velocity().x : 0;
    }

    // Steps until `done` holds, at most `limit` steps; false if it never did.
    template <class Done>
    bool stepUntil(Done done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            runSteps(1);
        }
        return done();
    }
};
