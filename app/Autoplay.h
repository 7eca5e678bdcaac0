#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/BotTactics.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng
class BullController;
class GameManager;
class selfSpawner;

// One finished match as the bot saw it.
struct MatchSummary {
    std::string result;   // "win" or "loss": a match has one result
    double gameTime = 0;  // seconds of game time from the first step of play to the result screen
    int selfBulls = 0;
    int enemyBulls = 0;

    std::string line(int number) const;
};

// The bot of --autoplay. It plays the player's side through the real input path, as a player's
// taps would: it starts an offline match from the home screen; a player's moment (0.9 to 1.9 s)
// after the front card reads full it reads every lane (both sides' blocks and running bulls, how
// far the opponent's have come, the blocked ends) and taps the lane where the card's bull gains or
// saves the most life, with the opponent's answer in the lane tapped last (app/BotTactics.h); on a
// result screen it notes the match and plays again, closing the interstitial that follows.
class Autoplay {
public:
    Autoplay(eng::Runtime& runtime, std::uint64_t seed);

    // Looks at the scene and queues this frame's tap, if any; call before each frame.
    void beforeFrame();
    const std::vector<MatchSummary>& finished() const { return finished_; }
    // Game time since the last match ended (or since the bot began).
    double sinceLastResult() const;
    // The game clock started again from 0 (a network match reloads at a clock both programs
    // share): what the bot timed on the old clock is forgotten.
    void clockRestarted();
    // Every lane as the bot reads it now, from the side it plays (once a match has begun).
    std::vector<LaneAssessment> readLanes(const GameManager& director) const;

private:
    bool onInterstitial();
    void onHome();
    void onResult(const GameManager& director);
    void onPlay(GameManager& director);
    void beginMatch(const GameManager& director);
    void findLanes(const GameManager& director);
    // The active bulls under the lanes' side containers, into bulls_.
    void collectBullsInLanes();
    void countNewBulls();
    // Whether the front card is full and the player's moment to tap has come, or an armed card
    // waits too long for a blocked lane.
    bool wantsTap(const selfSpawner& card);
    long long drawReaction();
    // The lane to send the front card's bull into; nullptr when no lane is free at the player's end.
    eng::SceneObject* chooseLane(const GameManager& director, const selfSpawner& card);
    // The lane's block: its engaged bulls, as the director lists them.
    static void readBlock(const std::vector<eng::Ref<eng::SceneObject>>& laneList,
                          const eng::SceneObject& lane, LaneAssessment& read);
    void readRunningBulls(std::vector<LaneAssessment>& lanes) const;
    static void readBull(const BullController& unit, const eng::SceneObject& lane, LaneAssessment& read,
                         bool inBlock);
    // The joiner of a network match plays the right side: its "self" is the canonical enemy.
    static bool playsRight();
    // Presses and releases the pointer at the centre of the object's image; false when too soon
    // after the last tap.
    bool tap(const eng::SceneObject& target);
    bool tapAt(const eng::Rect& rect);
    static selfSpawner* frontCard(const GameManager& director);
    double now() const;

    eng::Runtime& runtime_;
    std::mt19937_64 rng_;
    std::vector<MatchSummary> finished_;
    bool inMatch_ = false;
    double matchStart_ = 0;
    double resultAt_ = 0;
    long long nextTapFrame_ = 0;
    long long fullSinceFrame_ = -1;
    long long reactionFrames_ = 0;
    long long lastLaneTapFrame_ = 0;
    MatchSummary current_;
    // The bulls counted already, and where each is while it lives: the bot looks every frame.
    struct Seen {
        eng::Ref<eng::SceneObject> bull;
        const eng::SceneObject* at;
    };
    std::vector<Seen> seen_;
    std::vector<const eng::SceneObject*> seenAt_;
    std::vector<eng::SceneObject*> bulls_;
    // Found as a match starts: the lanes in the director's order, and where bulls enter (each
    // lane's side of its own and the opponent's).
    std::vector<eng::Ref<eng::SceneObject>> lanes_;
    std::vector<eng::Ref<eng::SceneObject>> bullContainers_;
};
