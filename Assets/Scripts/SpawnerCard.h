#pragma once

#include <string>

#include "engine/Game.h"

class GameManager;

// What the player's cards and the opponent's spawners have in common: their parts by child
// position, the bull icon of their side, the bull type draw, and the start both make.
class SpawnerCard {
public:
    // The side a card or spawner stands on: where its icons come from and which of the
    // director's art sets and lives is its own.
    struct Side {
        const char* iconFolder;
        int GameManager::*artSet;
        float GameManager::*lifeValue;
        // -1 on the opponent's side, so that its bulls face the player.
        float mirror;
    };
    static const Side kSelf;
    static const Side kEnemy;

    // The bull type of a card or spawner going to the back, weighted by its side's life: type 5
    // comes only below 0.2 life.
    static int drawBullType(eng::Random& random, float lifeValue);
    // A spawner's bull icon: a copy of the template at `path` as the spawner's next child, at its
    // origin, named by the first five characters of its name. nullptr when the template fails.
    static eng::SceneObject* placeIcon(eng::SceneObject& spawner, const std::string& path, eng::Vec3 scale);
    // The icon of bull `type` from the side's folder of art set `artSet`.
    static void placeIcon(eng::SceneObject& spawner, const Side& side, int artSet, int type);
    // The first icon, of a random type 1 to 4, from the director's art set of the side, which
    // `artSet` takes; false, with an error line, when the scene has no director.
    static bool start(eng::Component& spawner, const Side& side, int& artSet);
    // A newly drawn icon by the side's life.
    static void drawIcon(eng::Component& spawner, const Side& side, int artSet);

    // Child 0 of a card: the charge image, with the ready indicator as its child.
    static eng::Image* chargeImage(const eng::SceneObject& spawner);
    static eng::SceneObject* readyIndicator(const eng::SceneObject& spawner);
    // Child 1: the icon, named by the bull the card sends.
    static constexpr size_t kIcon = 1;
};
