#pragma once

#include "engine/Game.h"

// The prepare screen of an online start: the player's record, opponent avatars flicking past
// until the search settles on one, whose name and record then show; then the director starts
// the match. Without network the search stops where it is.
class prepareManager : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

private:
    eng::Ref<eng::Image> selfImage;
    eng::Ref<eng::Image> enemyImage;
    eng::Ref<eng::Text> selfName;
    eng::Ref<eng::Text> enemyName;
    eng::Ref<eng::Text> selfWin;
    eng::Ref<eng::Text> selfLose;
    eng::Ref<eng::Text> enemyWin;
    eng::Ref<eng::Text> enemyLose;
    eng::Ref<eng::SceneObject> enemyResult;
    eng::Ref<eng::SceneObject> findObj;

public:
    // Creation, when the director first shows the prepare screen: the search begins.
    void awake() override;
    // One flick of the opponent avatar.
    void changeSprite();
    // The search's length, then the settled opponent.
    eng::Routine stoppr();

private:
    void settleOn(const eng::Sprite& opponent);
    // The spinner beside the opponent's avatar.
    void hideSearchIndicator();
};
