#pragma once

#include "engine/Game.h"

// The prepare screen of an online start: the player's record, opponent avatars flicking past
// until the search settles on one, whose name and record then show; then the director starts
// the match. Without network the search is given up and the screen hides itself, leaving the
// player on the home screen below it.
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
    eng::Sprite unknownOpponent_;  // on the opponent's image before the first flick

public:
    // Creation, when the director first shows the prepare screen.
    void awake() override;
    // Every time the screen shows: a search begins afresh.
    void onEnable() override;
    // One flick of the opponent avatar.
    void changeSprite();
    // The search's length, then the settled opponent.
    eng::Routine stoppr();

private:
    // The screen as a search begins: nobody found yet.
    void showSearching();
    void settleOn(const eng::Sprite& opponent);
    // The spinner beside the opponent's avatar.
    void showSearchIndicator(bool shown);
};
