#pragma once

#include <string>

#include "engine/Game.h"

class GameManager;

// One of the player's three spawner cards. The front card charges; a lane tap arms it, and the
// first step at which an armed card reads full sends its bull. Used cards go to the back of the
// queue with a newly drawn bull.
class selfSpawner : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    // The bull type of a card or spawner going to the back, weighted by its side's life: type 5
    // comes only below 0.2 life.
    static int drawBullType(eng::Random& random, float lifeValue);
    // A spawner's bull icon: a copy of the template at `path` as the spawner's next child, at its
    // origin, named by the first five characters of its name. nullptr when the template fails.
    static eng::SceneObject* placeIcon(eng::SceneObject& spawner, const std::string& path, eng::Vec3 scale);

private:
    float fillAmt = 0;

public:
    bool readyForSpawn = false;
    int SelfInt = 0;
    float xPos = 0;
    float scaleAmount = 1;
    // A card of the right side, played by a second player: its slots mirror the player's.
    bool isEnemy = false;

private:
    int idInt = 1;
    bool loopOnce = false;
    bool lpOn = false;
    bool noNet = false;
    float noNetCount = 0;

public:
    // Card start: the first icon, then one move along the queue.
    void start() override;
    void checkSelfIntVal();
    void afterSpawn();
    void selfDefiner();
    // The card step: glide to the slot, charge, show the charge, and spawn when full and armed.
    void fixedUpdate() override;
    // The charge as the card holds it (it may pass 1).
    float charged() const { return fillAmt; }

private:
    void placeIcon(int type);
    float lifeValue(const GameManager& director) const;
    void easeToSlot();
    void charge();
    void countOutage();
    void completion();
    void spawn(GameManager& director, const std::string& bullName);
    eng::Image* chargeImage() const;
    eng::SceneObject* readyIndicator() const;
    GameManager* director() const;
};
