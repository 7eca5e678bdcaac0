#pragma once

#include "Assets/Scripts/SpawnerCard.h"
#include "engine/Game.h"

// One of the player's three spawner cards. The front card charges; a lane tap arms it, and the
// first step at which an armed card reads full sends its bull. Used cards go to the back of the
// queue with a newly drawn bull.
class selfSpawner : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

private:
    float fillAmt = 0;

public:
    bool readyForSpawn = false;
    int SelfInt = 0;
    float xPos = 0;
    float scaleAmount = 1;
    // A card of the right side, played by a second player: the scene mirrors its row's slots.
    bool isEnemy = false;

private:
    int idInt = 1;
    bool loopOnce = false;
    bool lpOn = false;
    bool noNet = false;
    float noNetCount = 0;

public:
    // The slot this card starts in, as the scene places it: the queue's slots are the scene's.
    void awake() override;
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
    struct Slot {
        int selfInt = 0;
        float xPos = 0;
        float scaleAmount = 1;
        float y = 0;
    };
    void moveTo(int slotNumber);
    // The slot a card of the row started in; this card's own when none did.
    const Slot& slot(int slotNumber) const;
    void easeToSlot();
    void charge();
    void countOutage();
    void completion();
    const SpawnerCard::Side& side() const;

    Slot home_;
    // The height of the slot the card glides to; the row's slots are looked up only on a move.
    float slotY_ = 0;
};
