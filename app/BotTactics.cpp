#include "app/BotTactics.h"

#include <algorithm>

namespace {

// Lanes whose worth differs by less than this are as good as each other: the bot picks one of them
// at random, which keeps the opponent guessing.
constexpr float kSameWorth = 0.5f;
// A push won by less than this may turn at the opponent's next bull: its gain counts for less.
constexpr float kSafeMargin = 2.0f;
// A threat at the player's end counts twice what one at the opponent's end does: once the block
// stands in the player's spawn area nothing can be sent to meet it.
constexpr float kUrgency = 1.0f;

// More of the player's bulls arrive: an empty lane, or a push the player's side wins.
float attackGain(const LaneOutcome& before, const LaneOutcome& after) { return after.dealt - before.dealt; }

// Fewer of the opponent's bulls arrive: a threat met, a strong bull on a dangerous block.
float defenceGain(const LaneOutcome& before, const LaneOutcome& after) { return before.taken - after.taken; }

// What the answer costs when it cannot follow the tap: the average over the lanes it may take.
float answerElsewhere(const std::vector<LaneAssessment>& lanes) {
    float cost = 0;
    int open = 0;
    for (const LaneAssessment& lane : lanes) {
        if (lane.enemyBlocked) continue;
        const LaneOutcome before = outcomeOf(lane), after = outcomeOf(lane, {}, kAverageAnswer);
        cost -= attackGain(before, after) + defenceGain(before, after);
        ++open;
    }
    return open ? cost / static_cast<float>(open) : 0;
}

// A gain that the next bull of the opponent's can take back counts for less.
float surety(float margin) { return std::clamp(margin / kSafeMargin, 0.0f, 1.0f); }

float urgencyOf(const LaneAssessment& lane) { return 1 + kUrgency * lane.threat; }

// Life the player's side gains or saves by sending `card` into `lane`. The opponent answers in the
// lane tapped last while its own end there is free, else in any lane free at its end.
float worth(const std::vector<LaneAssessment>& lanes, const LaneAssessment& lane, BullWeight card) {
    const bool answered = !lane.enemyBlocked;
    const BullWeight answer = answered ? kAverageAnswer : BullWeight{};
    const LaneOutcome before = outcomeOf(lane), after = outcomeOf(lane, card, answer);
    const float margin = lane.self.strength() + card.strength - lane.enemy.strength() - answer.strength;
    const float attack = attackGain(before, after);
    const float gain =
        (attack > 0 ? attack * surety(margin) : attack) + defenceGain(before, after) * urgencyOf(lane);
    return answered ? gain : gain - answerElsewhere(lanes);
}

}  // namespace

void LaneAssessment::Side::add(BullWeight bull, bool inBlock) {
    (inBlock ? engaged : running) += bull.strength;
    damage += bull.damage;
}

LaneOutcome outcomeOf(const LaneAssessment& lane, BullWeight sent, BullWeight answer) {
    const float self = lane.self.strength() + sent.strength;
    const float enemy = lane.enemy.strength() + answer.strength;
    if (self > enemy) return {lane.self.damage + sent.damage, 0};
    if (enemy > self) return {0, lane.enemy.damage + answer.damage};
    return {};
}

size_t pickLane(const std::vector<LaneAssessment>& lanes, BullWeight card, std::mt19937_64& rng) {
    std::vector<float> worths(lanes.size());
    float best = 0;
    bool any = false;
    for (size_t i = 0; i < lanes.size(); ++i) {
        if (lanes[i].selfBlocked) continue;
        worths[i] = worth(lanes, lanes[i], card);
        best = any ? std::max(best, worths[i]) : worths[i];
        any = true;
    }
    if (!any) return lanes.size();
    std::vector<size_t> candidates;
    for (size_t i = 0; i < lanes.size(); ++i)
        if (!lanes[i].selfBlocked && worths[i] > best - kSameWorth) candidates.push_back(i);
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    return candidates[pick(rng)];
}
