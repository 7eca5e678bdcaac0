#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/SpawnerCard.h"
#include "Assets/Scripts/selfSpawner.h"
#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace {

constexpr long long kFramesBetweenTaps = 12;
// How long a player takes to tap once the front card reads full, drawn for each card. It sets the
// bot's pace, and with it much of its strength: tapping at once it would win some nine NORMAL
// matches in ten; with this it wins about half, as NORMAL's opponent is meant to let a player.
constexpr double kShortestReaction = 0.9;
constexpr double kLongestReaction = 1.9;
// An armed card that stays full this long after its tap waits for a blocked lane: it gets another.
constexpr long long kRetargetAfterFrames = 30;
constexpr double kResultPause = 1.0;

bool shown(const eng::Ref<eng::SceneObject>& screen) { return eng::isShown(screen); }

float chargeOf(const selfSpawner& card) {
    const auto* image = eng::componentOn<eng::Image>(card.object().child(0));
    return image ? image->fillAmount() : 0;
}

// A card's icon is named after its bull ("bull3"): that type pushes with its number and costs as
// much life when it arrives.
BullWeight weightOfIcon(const eng::SceneObject* icon) {
    if (!icon) return {};
    const std::string& name = icon->name();
    const int type = name.size() == 5 && name.starts_with("bull") ? name[4] - '0' : 0;
    return {static_cast<float>(type), static_cast<float>(type)};
}

BullWeight weightOf(const BullController& bull) {
    return {bull.strength, static_cast<float>(bull.bullType())};
}

// How far a bull has come from the opponent's spawn point towards the player's: 0 there, 1 here.
// `right`: the player is on the right side.
float comeTowardsPlayer(const eng::SceneObject& lane, const BullController& bull, bool right) {
    const eng::SceneObject* self = lane.child(right ? GameManager::kEnemySpawn : GameManager::kSelfSpawn);
    const eng::SceneObject* enemy = lane.child(right ? GameManager::kSelfSpawn : GameManager::kEnemySpawn);
    if (!self || !enemy) return 0;
    const float from = enemy->transform().position().x, to = self->transform().position().x;
    const float x = bull.object().transform().position().x;
    return from == to ? 0 : std::clamp((from - x) / (from - to), 0.0f, 1.0f);
}

}  // namespace

std::string MatchSummary::line(int number) const {
    char text[160];
    std::snprintf(text, sizeof text,
                  "match %d: %s after %.1f s of game time; bulls sent: player %d, opponent %d", number,
                  result.c_str(), gameTime, selfBulls, enemyBulls);
    return text;
}

Autoplay::Autoplay(eng::Runtime& runtime, std::uint64_t seed) : runtime_(runtime), rng_(seed) {}

double Autoplay::now() const { return runtime_.clock().now; }

double Autoplay::sinceLastResult() const { return now() - resultAt_; }

void Autoplay::clockRestarted() {
    inMatch_ = false;
    matchStart_ = resultAt_ = 0;
    nextTapFrame_ = lastLaneTapFrame_ = reactionFrames_ = 0;
    fullSinceFrame_ = -1;
}

void Autoplay::beforeFrame() {
    GameManager* director = runtime_.scene().findObjectOfType<GameManager>();
    if (onInterstitial()) return;
    if (!director) return;
    if (shown(director->winCanvas) || shown(director->lostCanvas)) {
        onResult(*director);
        return;
    }
    if (shown(director->homeCanvas)) {
        onHome();
        return;
    }
    onPlay(*director);
}

// A showing interstitial covers the game: the bot closes it once its close button shows.
bool Autoplay::onInterstitial() {
    const auto* ads = runtime_.systems().find<eng::AdsSystem>();
    const auto shown = ads ? ads->network().showing() : std::nullopt;
    if (!shown) return false;
    if (shown->closeShown) tapAt(eng::SimulatedAdNetwork::closeButtonRect());
    return true;
}

void Autoplay::onHome() {
    inMatch_ = false;
    if (eng::SceneObject* play = runtime_.scene().findByName("PlayOfflineBtn")) tap(*play);
}

void Autoplay::onResult(const GameManager& director) {
    if (inMatch_) {
        current_.gameTime = now() - matchStart_;
        current_.result = shown(director.winCanvas) ? "win" : "loss";
        finished_.push_back(current_);
        resultAt_ = now();
    }
    inMatch_ = false;
    // Against a second player the program asks for the rematch, both sides at once.
    if (GameManager::isNetwork) return;
    if (now() - resultAt_ < kResultPause) return;
    const eng::Ref<eng::SceneObject>& screen =
        shown(director.winCanvas) ? director.winCanvas : director.lostCanvas;
    if (eng::SceneObject* restart = runtime_.scene().find(screen->path() + "/content/RestartBtn"))
        tap(*restart);
}

void Autoplay::onPlay(GameManager& director) {
    if (!inMatch_) beginMatch(director);
    collectBullsInLanes();
    countNewBulls();
    const selfSpawner* card = frontCard(director);
    if (!card || !wantsTap(*card)) return;
    if (eng::SceneObject* lane = chooseLane(director, *card); lane && tap(*lane))
        lastLaneTapFrame_ = runtime_.clock().frames;
}

void Autoplay::beginMatch(const GameManager& director) {
    inMatch_ = true;
    matchStart_ = now();
    current_ = {};
    seen_.clear();
    seenAt_.clear();
    findLanes(director);
}

// A player taps a moment after seeing the front card full, having looked over the lanes.
bool Autoplay::wantsTap(const selfSpawner& card) {
    const long long frame = runtime_.clock().frames;
    if (chargeOf(card) < 1.0f) {
        fullSinceFrame_ = -1;
        return false;
    }
    if (fullSinceFrame_ < 0) {
        fullSinceFrame_ = frame;
        reactionFrames_ = drawReaction();
    }
    if (card.readyForSpawn) return frame - lastLaneTapFrame_ > kRetargetAfterFrames;
    return frame - fullSinceFrame_ >= reactionFrames_;
}

long long Autoplay::drawReaction() {
    std::uniform_real_distribution<double> seconds(kShortestReaction, kLongestReaction);
    return std::llround(seconds(rng_) / eng::Runtime::kFrame);
}

// Bulls enter the game as children of their lane's side containers ("Lane1Bulls/selfBulls"), so
// the bot looks there at every frame instead of walking the whole scene.
void Autoplay::findLanes(const GameManager& director) {
    lanes_.clear();
    bullContainers_.clear();
    for (const auto& marker : director.spawnObjs) {
        eng::SceneObject* lane = marker ? marker->parent() : nullptr;
        if (!lane) continue;
        lanes_.push_back(lane->ref());
        if (const eng::SceneObject* container = runtime_.scene().findByName(lane->name() + "Bulls"))
            for (const auto& side : container->children()) bullContainers_.push_back(side->ref());
    }
}

void Autoplay::collectBullsInLanes() {
    bulls_.clear();
    for (const eng::Ref<eng::SceneObject>& side : bullContainers_) {
        if (!eng::isShown(side)) continue;
        for (const auto& bull : side->children())
            if (bull->activeSelf()) bulls_.push_back(bull.get());
    }
}

// A bull is counted the first frame it is seen; one that has ended leaves the seen ones, so that
// a new bull built where it was is counted too.
void Autoplay::countNewBulls() {
    std::erase_if(seen_, [&](const Seen& s) {
        if (s.bull) return false;
        seenAt_.erase(std::lower_bound(seenAt_.begin(), seenAt_.end(), s.at));
        return true;
    });
    for (eng::SceneObject* bull : bulls_) {
        const std::string& tag = bull->tag();
        int* count = tag == "selfBull"    ? &current_.selfBulls
                     : tag == "enemyBull" ? &current_.enemyBulls
                                          : nullptr;
        if (!count) continue;
        // Sorted addresses: a few dozen at most, searched at every frame.
        const auto at = std::lower_bound(seenAt_.begin(), seenAt_.end(), bull);
        if (at != seenAt_.end() && *at == bull) continue;
        seenAt_.insert(at, bull);
        seen_.push_back({bull->ref(), bull});
        ++*count;
    }
}

eng::SceneObject* Autoplay::chooseLane(const GameManager& director, const selfSpawner& card) {
    const std::vector<LaneAssessment> lanes = readLanes(director);
    const BullWeight sent = weightOfIcon(card.object().child(SpawnerCard::kIcon));
    const size_t chosen = pickLane(lanes, sent, rng_);
    return chosen < lanes_.size() ? lanes_[chosen].get() : nullptr;
}

std::vector<LaneAssessment> Autoplay::readLanes(const GameManager& director) const {
    std::vector<LaneAssessment> lanes(lanes_.size());
    for (size_t i = 0; i < lanes_.size(); ++i) {
        const eng::SceneObject* lane = lanes_[i].get();
        LaneAssessment& read = lanes[i];
        const int own = playsRight() ? GameManager::kEnemySpawn : GameManager::kSelfSpawn;
        const int other = playsRight() ? GameManager::kSelfSpawn : GameManager::kEnemySpawn;
        read.selfBlocked = !lane || GameManager::spawnBlocked(lane, own);
        read.enemyBlocked = !lane || GameManager::spawnBlocked(lane, other);
        if (const auto* list = lane ? director.laneList(lane->name()) : nullptr)
            readBlock(*list, *lane, read);
    }
    readRunningBulls(lanes);
    return lanes;
}

void Autoplay::readBlock(const std::vector<eng::Ref<eng::SceneObject>>& laneList,
                         const eng::SceneObject& lane, LaneAssessment& read) {
    for (const eng::Ref<eng::SceneObject>& member : laneList)
        if (const auto* unit = eng::componentOn<BullController>(member.get()))
            readBull(*unit, lane, read, true);
}

// Bulls not in a block yet run towards the other end, or towards a block they will join.
void Autoplay::readRunningBulls(std::vector<LaneAssessment>& lanes) const {
    for (const eng::SceneObject* bull : bulls_) {
        const auto* unit = bull->getComponent<BullController>();
        if (!unit || unit->isHited) continue;
        for (size_t i = 0; i < lanes_.size(); ++i)
            if (lanes_[i] && lanes_[i]->name() == unit->laneName)
                readBull(*unit, *lanes_[i], lanes[i], false);
    }
}

void Autoplay::readBull(const BullController& unit, const eng::SceneObject& lane, LaneAssessment& read,
                        bool inBlock) {
    const bool theirs = unit.isEnemy != playsRight();
    (theirs ? read.enemy : read.self).add(weightOf(unit), inBlock);
    if (theirs) read.threat = std::max(read.threat, comeTowardsPlayer(lane, unit, playsRight()));
}

bool Autoplay::playsRight() { return GameManager::isNetwork && GameManager::isJoiner; }

bool Autoplay::tap(const eng::SceneObject& target) {
    const auto* graphic = target.getComponent<eng::Graphic>();
    return graphic && tapAt(graphic->referenceRect());
}

bool Autoplay::tapAt(const eng::Rect& rect) {
    const long long frame = runtime_.clock().frames;
    if (frame < nextTapFrame_) return false;
    runtime_.input().pointerDown({rect.cx, rect.cy});
    runtime_.input().pointerUp({rect.cx, rect.cy});
    nextTapFrame_ = frame + kFramesBetweenTaps;
    return true;
}

// The joiner of a network match plays the right side's cards.
selfSpawner* Autoplay::frontCard(const GameManager& director) {
    const eng::SceneObject* row =
        playsRight() ? director.scene().findByName("enemyCards") : director.spawnerParent.get();
    if (!row) return nullptr;
    for (const auto& child : row->children())
        if (auto* card = child->getComponent<selfSpawner>(); card && card->SelfInt == 1) return card;
    return nullptr;
}
