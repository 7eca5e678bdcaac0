#pragma once

#include <string>
#include <vector>

#include "engine/Game.h"

class GameManager;

// One bull of either side: it runs along its lane, joins the lane's block at its first contact with
// another bull, pushes with the block, and at a lane end scores or leaves.
class BullController : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    float strength = 1;
    bool isEnemy = false;
    std::string laneName;
    float enemyTotal = 0;
    float selfTotal = 0;
    bool isHited = false;
    float velocityValue = 1;
    bool havingStrengthLable = false;
    float alfaFloat = 1;
    bool disableDisplay = false;
    bool canShowSuper = false;
    eng::Ref<eng::SceneObject> tempListObj;
    eng::Ref<eng::SceneObject> tempObj;

    // Creation: the spawn sound.
    void awake() override;
    // First activation: mass from strength, dust held back for half a second.
    void start() override;
    void enableDust();
    // Velocity, then one fade step of a carried strength label.
    void fixedUpdate() override;
    // An overlap counts from the step it begins.
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    // The hit rule, then the arrivals at the player's and at the opponent's end.
    void onContactBegin(eng::Contact& contact) override;

    void listChecking();
    void removeFromList(const eng::SceneObject& bull);
    void displayStrength(const std::vector<eng::Ref<eng::SceneObject>>& tempList, int sTotal, int eTotal);

    // The opponent's reactions to both life labels, run on a bull as it is removed.
    void manageEmoji();
    // The super banner and sound when at least three engaged player bulls of the lane drive forward.
    void superShow(const std::string& laneCheckObj);

    // The bull type: the digit behind "bull" at the start of the object's name; 0 without one.
    int bullType() const;

private:
    // Where an arrival at one end shows and counts its damage.
    struct EndSide {
        const char* leaves;
        const char* lifeLabel;
        const char* panel;
        float GameManager::*lifeValue;
    };

    void displayColsRule(const eng::Collider& other);
    void hit();
    void scoreAt(const EndSide& side);
    void leaveWithoutDamage();
    void showDamage(eng::SceneObject& leaves, int damage);
    void warnIfLow(const char* panelName);
    void puffSmoke();
    void reactToLife(const char* labelName, size_t firstWindow, const std::string& emotion);
    bool drivesForward(const BullController& bull) const;
    void showSuperBanner();
    void attachStrengthLabel(eng::SceneObject& host);
    eng::Ref<eng::SceneObject> findStrengthLabel() const;
    void fadeStep();
    int lifeLabelValue(const eng::Text& label) const;

    std::vector<eng::Ref<eng::SceneObject>>* laneList() const;
    eng::ParticleEffect* hitEffect() const;
    eng::ParticleEffect* dustEffect() const;
};
