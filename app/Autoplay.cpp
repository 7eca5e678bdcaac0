#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>

#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/selfSpawner.h"
#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace {

constexpr long long kFramesBetweenTaps = 12;
// Taps when the front card is nearly full, so the target lane is fresh when the bull goes.
constexpr float kTapAtCharge = 0.75f;
// An armed card that stays full this long waits for a blocked lane: it gets another one.
constexpr long long kRetargetAfterFrames = 30;
constexpr double kResultPause = 1.0;

bool shown(const eng::Ref<eng::SceneObject>& screen) { return eng::isShown(screen); }

float chargeOf(const selfSpawner& card) {
    const auto* image = eng::componentOn<eng::Image>(card.object().child(0));
    return image ? image->fillAmount() : 0;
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

void Autoplay::beforeFrame() {
    if (onInterstitial()) return;
    GameManager* director = runtime_.scene().findObjectOfType<GameManager>();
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
    if (inMatch_ && !resultNoted_) {
        const bool won = shown(director.winCanvas), lost = shown(director.lostCanvas);
        current_.result = won && lost ? "both" : won ? "win" : "loss";
        current_.gameTime = now() - matchStart_;
        finished_.push_back(current_);
        resultNoted_ = true;
        resultAt_ = now();
    }
    inMatch_ = false;
    if (now() - resultAt_ < kResultPause) return;
    const eng::Ref<eng::SceneObject>& screen =
        shown(director.winCanvas) ? director.winCanvas : director.lostCanvas;
    if (eng::SceneObject* restart = runtime_.scene().find(screen->path() + "/content/RestartBtn"))
        tap(*restart);
}

void Autoplay::onPlay(GameManager& director) {
    if (!inMatch_) {
        inMatch_ = true;
        resultNoted_ = false;
        matchStart_ = now();
        current_ = {};
        seen_.clear();
        seenAt_.clear();
        findBullContainers(director);
    }
    collectBullsInLanes();
    countNewBulls();
    const selfSpawner* card = frontCard(director);
    if (!card) return;
    const long long frame = runtime_.clock().frames;
    const float charge = chargeOf(*card);
    const bool full = charge >= 1.0f;
    if (!full) fullSinceFrame_ = -1;
    if (full && fullSinceFrame_ < 0) fullSinceFrame_ = frame;
    const bool waitsTooLong = card->readyForSpawn && full && frame - fullSinceFrame_ > kRetargetAfterFrames;
    if (card->readyForSpawn && !waitsTooLong) return;
    if (charge < kTapAtCharge) return;
    if (eng::SceneObject* lane = chooseLane(director)) {
        tap(*lane);
        fullSinceFrame_ = full ? frame : -1;
    }
}

// Bulls enter the game as children of their lane's side containers ("Lane1Bulls/selfBulls"), so
// the bot looks there at every frame instead of walking the whole scene.
void Autoplay::findBullContainers(const GameManager& director) {
    bullContainers_.clear();
    for (const auto& marker : director.spawnObjs) {
        const eng::SceneObject* lane = marker ? marker->parent() : nullptr;
        const eng::SceneObject* container =
            lane ? runtime_.scene().findByName(lane->name() + "Bulls") : nullptr;
        if (!container) continue;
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

eng::SceneObject* Autoplay::chooseLane(const GameManager& director) {
    std::vector<eng::SceneObject*> freeLanes;
    for (const auto& marker : director.spawnObjs) {
        eng::SceneObject* lane = marker ? marker->parent() : nullptr;
        if (lane && !GameManager::spawnBlocked(lane, GameManager::kSelfSpawn)) freeLanes.push_back(lane);
    }
    if (freeLanes.empty()) return nullptr;
    if (eng::SceneObject* lane = laneOfNearestOpponent(freeLanes)) return lane;
    std::uniform_int_distribution<size_t> pick(0, freeLanes.size() - 1);
    return freeLanes[pick(rng_)];
}

eng::SceneObject* Autoplay::laneOfNearestOpponent(const std::vector<eng::SceneObject*>& freeLanes) const {
    eng::SceneObject* best = nullptr;
    float bestX = 0;
    for (const eng::SceneObject* bull : runtime_.scene().findAllWithTag("enemyBull")) {
        const auto* unit = bull->getComponent<BullController>();
        if (!unit) continue;
        const auto lane = std::find_if(freeLanes.begin(), freeLanes.end(), [&](const eng::SceneObject* l) {
            return l->name() == unit->laneName;
        });
        const float x = bull->transform().position().x;
        if (lane == freeLanes.end() || (best && x >= bestX)) continue;
        best = *lane;
        bestX = x;
    }
    return best;
}

void Autoplay::tap(const eng::SceneObject& target) {
    const auto* graphic = target.getComponent<eng::Graphic>();
    if (!graphic) return;
    tapAt(graphic->referenceRect());
}

void Autoplay::tapAt(const eng::Rect& rect) {
    const long long frame = runtime_.clock().frames;
    if (frame < nextTapFrame_) return;
    runtime_.input().pointerDown({rect.cx, rect.cy});
    runtime_.input().pointerUp({rect.cx, rect.cy});
    nextTapFrame_ = frame + kFramesBetweenTaps;
}

selfSpawner* Autoplay::frontCard(const GameManager& director) {
    if (!director.spawnerParent) return nullptr;
    for (const auto& child : director.spawnerParent->children())
        if (auto* card = child->getComponent<selfSpawner>(); card && card->SelfInt == 1) return card;
    return nullptr;
}
