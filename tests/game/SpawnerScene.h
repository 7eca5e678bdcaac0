#pragma once

#include <algorithm>
#include <string>

#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/selfSpawner.h"
#include "engine/core/ClassInfo.h"
#include "engine/ui/Graphic.h"
#include "tests/game/BattleScene.h"

// An offline match on the real scene, seen through the player's cards, the opponent's spawners
// and the lanes; taps go through the real input path, a frame of 1/60 s at a time.
class SpawnerScene : public BattleScene {
protected:
    static constexpr const char* kArea = "BattleCanvas/playArea/";
    static constexpr int kStepsToFull = 334;
    // Every spawn area counts as full for its first five steps.
    static constexpr int kAreasSettle = 6;

    static std::string lanePath(int lane) { return std::string(kArea) + "Lane" + std::to_string(lane); }

    // Presses and releases the pointer over the lane, as a finger would; the next frames see it.
    void tap(int lane) {
        const auto* graphic = object(lanePath(lane)).getComponent<eng::Graphic>();
        const eng::Rect rect = graphic->referenceRect();
        runtime().input().pointerDown({rect.cx, rect.cy});
        runtime().input().pointerUp({rect.cx, rect.cy});
    }

    selfSpawner& card(const std::string& name) {
        auto* c = object("PlayCanvas/selfSpawners/" + name).getComponent<selfSpawner>();
        if (!c) throw std::runtime_error(name + " has no selfSpawner");
        return *c;
    }
    selfSpawner& front() {
        for (const char* name : {"card1", "card2", "card3"})
            if (card(name).SelfInt == 1) return card(name);
        throw std::runtime_error("no card in slot 1");
    }
    static float charge(const eng::Component& spawner) {
        return spawner.object().child(0)->getComponent<eng::Image>()->fillAmount();
    }
    static bool ready(const eng::Component& spawner) {
        return spawner.object().descendant({0, 0})->activeSelf();
    }
    static std::string icon(const eng::Component& spawner) {
        const eng::SceneObject* i = spawner.object().child(1);
        return i ? i->name() : "";
    }

    ArtificialIntelligence& opponent(int n) {
        auto* s = object("PlayCanvas/enemySpawners/enemySpawner" + std::to_string(n))
                      .getComponent<ArtificialIntelligence>();
        if (!s) throw std::runtime_error("no opponent spawner " + std::to_string(n));
        return *s;
    }
    void silenceOpponent() { object("PlayCanvas/enemySpawners").setActive(false); }
    void keepOneOpponentSpawner() { object("PlayCanvas/enemySpawners/enemySpawner2").setActive(false); }

    // The bulls of one side (0 the player's, 1 the opponent's) in a lane's container.
    eng::SceneObject& bulls(int lane, int side) {
        return *object(std::string(kArea) + "Lane" + std::to_string(lane) + "Bulls").child(side);
    }
    int bullCount(int side) {
        int n = 0;
        for (int lane = 1; lane <= 5; ++lane) n += static_cast<int>(bulls(lane, side).childCount());
        return n;
    }
    eng::SceneObject* hint() { return object(std::string(kArea) + "HintObjParent").child(0); }
    eng::SceneObject& fadeMarker(int lane) { return object(lanePath(lane) + "/fadeMarker"); }
    eng::Vec3 spawnPoint(int lane, int side) {
        return object(lanePath(lane)).child(side)->transform().position();
    }

    // A bull of `side` standing still at the spawn point of its own or the other end.
    BullController& standAt(const std::string& side, int lane, int end) {
        BullController& bull = place(side, 1, lane, spawnPoint(lane, end).x);
        bull.velocityValue = 0;
        return bull;
    }

    // A bound field of a component, as the scene file and the driver see it.
    static nlohmann::json field(const eng::Component& c, const std::string& name) {
        return c.classInfo()->field(name)->read(c);
    }
    static void setField(eng::Component& c, const std::string& name, const nlohmann::json& value) {
        const eng::Result<void> written = c.classInfo()->field(name)->write(c, value);
        ASSERT_TRUE(written) << written.error();
    }

    int logged(const std::string& text) {
        const auto lines = runtime().log().lines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == text; }));
    }
    static int count(const std::vector<std::string>& clips, const std::string& clip) {
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
};
