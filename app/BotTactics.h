#pragma once
// How the bot of --autoplay picks a lane: what it reads of each lane, and the heuristics that weigh
// sending the front card's bull there, with the opponent's answer that follows the tap.

#include <cstddef>
#include <random>
#include <vector>

// A bull as a player sees it, on a card or in a lane: its push and the life its arrival costs.
struct BullWeight {
    float strength = 0;
    float damage = 0;
};

// One lane as the bot reads it before a tap.
struct LaneAssessment {
    struct Side {
        float engaged = 0;  // strength in the lane's block
        float running = 0;  // strength of bulls on their way, not in the block yet
        float damage = 0;   // what all of the side's bulls here cost the other side should they arrive

        void add(BullWeight bull, bool inBlock);
        float strength() const { return engaged + running; }
    };
    Side self, enemy;
    bool selfBlocked = false;   // nothing can be sent in now
    bool enemyBlocked = false;  // the opponent's next bull goes to another lane
    float threat = 0;           // how far the opponent's foremost bull has come: 1 at the player's end
};

// What a lane's bulls cost each side once its pushes settle, if nothing more is sent there.
struct LaneOutcome {
    float dealt = 0;  // to the opponent
    float taken = 0;  // by the player
};

// The side with more strength in a lane wins its pushes, and all its bulls there arrive; the
// other side's bulls are pushed back and cost nothing. Equal strength stands still.
LaneOutcome outcomeOf(const LaneAssessment& lane, BullWeight sent = {}, BullWeight answer = {});

// A player does not follow the opponent's spawners: the answer to a tap is taken to be a bull of
// the average drawn type (1 and 2 three times in ten, 3 and 4 twice).
constexpr BullWeight kAverageAnswer{2.3f, 2.3f};

// The lane to send `card` into: the one where it gains or saves the most life, one of the best at
// random; lanes.size() when every lane is blocked at the player's end.
size_t pickLane(const std::vector<LaneAssessment>& lanes, BullWeight card, std::mt19937_64& rng);
