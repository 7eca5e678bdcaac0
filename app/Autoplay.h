#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Runtime;
class SceneObject;
}  // namespace eng
class GameManager;
class selfSpawner;

// One finished match as the bot saw it.
struct MatchSummary {
    std::string result;   // "win", "loss", or "both" when both sides fell in the same step
    double gameTime = 0;  // seconds of game time from the first step of play to the result screen
    int selfBulls = 0;
    int enemyBulls = 0;

    std::string line(int number) const;
};

// The bot of --autoplay. It plays the player's side through the real input path, as a player's
// taps would: it starts an offline match from the home screen, taps the lane of the opponent's
// bull nearest the player's end (else a random free lane) as the front card fills, and on a result
// screen notes the match and plays again, closing the interstitial that follows.
class Autoplay {
public:
    Autoplay(eng::Runtime& runtime, std::uint64_t seed);

    // Looks at the scene and queues this frame's tap, if any; call before each frame.
    void beforeFrame();
    const std::vector<MatchSummary>& finished() const { return finished_; }
    // Game time since the last match ended (or since the bot began).
    double sinceLastResult() const;

private:
    bool onInterstitial();
    void onHome();
    void onResult(const GameManager& director);
    void onPlay(GameManager& director);
    void findBullContainers(const GameManager& director);
    // The active bulls under the lanes' side containers, into bulls_.
    void collectBullsInLanes();
    void countNewBulls();
    // The lane to send the front card's bull into; nullptr when no lane is free at the player's end.
    eng::SceneObject* chooseLane(const GameManager& director);
    eng::SceneObject* laneOfNearestOpponent(const std::vector<eng::SceneObject*>& freeLanes) const;
    // Presses and releases the pointer at the centre of the object's image.
    void tap(const eng::SceneObject& target);
    void tapAt(const eng::Rect& rect);
    static selfSpawner* frontCard(const GameManager& director);
    double now() const;

    eng::Runtime& runtime_;
    std::mt19937_64 rng_;
    std::vector<MatchSummary> finished_;
    bool inMatch_ = false;
    bool resultNoted_ = false;
    double matchStart_ = 0;
    double resultAt_ = 0;
    long long nextTapFrame_ = 0;
    long long fullSinceFrame_ = -1;
    MatchSummary current_;
    // The bulls counted already, and where each is while it lives: the bot looks every frame.
    struct Seen {
        eng::Ref<eng::SceneObject> bull;
        const eng::SceneObject* at;
    };
    std::vector<Seen> seen_;
    std::vector<const eng::SceneObject*> seenAt_;
    std::vector<eng::SceneObject*> bulls_;
    // Where bulls enter, each lane's side of its own and the opponent's, found as a match starts.
    std::vector<eng::Ref<eng::SceneObject>> bullContainers_;
};
