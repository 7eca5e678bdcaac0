#pragma once

#include "engine/Game.h"

class GameManager;

// One of the opponent's spawners. It charges every frame; when full it settles the shared target
// lane, waits a short random time and has the director send its bull there.
class ArtificialIntelligence : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);
    // The charge a spawner gains per charging frame unless its difficulty says otherwise.
    static constexpr float kChargeStep = 0.003f;

private:
    float fillAmt = 0;
    int idInt = 1;
    bool loopOnce = false;

public:
    // Spawner start: the first icon.
    void start() override;
    // Spawner frame: charge, show the charge, and when full keep the target valid and schedule
    // the delayed spawn once.
    void update() override;
    void enemySpwanWaiter();
    void selfDefiner();
    float charged() const { return fillAmt; }
    void setChargeStep(float step) { chargeStep_ = step; }

private:
    bool charging(const GameManager& director) const;
    // Keeps the target if the opponent's end of its lane is free, else picks a random free lane;
    // false when no lane is free.
    bool settleTarget(GameManager& director);

    float chargeStep_ = kChargeStep;
};
