#pragma once

#include <cstdint>
#include <string>

#include "engine/Game.h"

// What the game tells the engine's replays: the state digest of a match, what carries into a
// scene load, and when a match begins and how it ends. A plain class of class-wide operations.
class MatchRecord {
public:
    static eng::MatchRules rules();

    // A hash of every bull's lane, side, type and position (as the physics holds it), both life
    // values and every card's and opponent spawner's charge.
    static std::uint64_t digest(eng::Scene& scene);
    // The class-wide flags, the identity's names and the difficulty that a scene load starts from.
    static nlohmann::json setup(eng::Scene& scene);
    static void applySetup(eng::Scene& scene, const nlohmann::json& setup);
    // A match is on once neither the home screen nor a result screen shows.
    static bool matchBegun(eng::Scene& scene);
    // "win" or "loss" (a match has one result), or "" while it goes on.
    static std::string result(eng::Scene& scene);
    // The art sets and the names on the play screen.
    static nlohmann::json describe(eng::Scene& scene);
};
