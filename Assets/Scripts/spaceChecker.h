#pragma once

#include <vector>

#include "engine/Game.h"

// A lane's spawn area on one side: full while a bull that blocks it is inside and for five fixed
// steps after; the spawners send no bull into a full area.
class spaceChecker : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    bool isFull = false;
    float waitr = 0;

    // The player's marker stays hidden for the first second.
    void start() override;
    void enableChild();
    void fixedUpdate() override;
    // The dust rule, and the blocking rule from the step the overlap begins.
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerStay(eng::Collider& other) override;
    // The bulls of its lane that stand in the area now and keep it full, to show the player why.
    std::vector<eng::SceneObject*> blockingBulls() const;

private:
    bool isPlayerArea() const;
    // The tag of the other side's bulls.
    const char* rivalTag() const;
    void blockingRule(const eng::SceneObject& body);
    bool blocks(const eng::SceneObject& body) const;
    void showMarker(bool shown);
};
