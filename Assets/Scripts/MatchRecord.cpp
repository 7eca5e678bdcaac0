#include "Assets/Scripts/MatchRecord.h"

#include <bit>
#include <cstring>
#include <vector>

#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/Difficulty.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/selfSpawner.h"
#include "engine/Game.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Services.h"

namespace {

// FNV-1a over the bytes of each value, in a fixed order.
class Fnv {
public:
    void add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }
    // Floats by their bits, so the least difference shows; -0 and 0 are one position.
    void add(float value) {
        const std::uint32_t bits = value == 0.0f ? 0u : std::bit_cast<std::uint32_t>(value);
        add(&bits, sizeof bits);
    }
    void add(int value) { add(&value, sizeof value); }
    void add(const std::string& text) {
        add(static_cast<int>(text.size()));
        add(text.data(), text.size());
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// What the digest reads, each list in tree order through the active objects, gathered in one walk.
struct DigestParts {
    std::vector<const eng::SceneObject*> selfBulls, enemyBulls;
    std::vector<const selfSpawner*> cards;
    std::vector<const ArtificialIntelligence*> spawners;

    explicit DigestParts(const eng::Scene& scene) {
        // Cards and spawners step (fixedUpdate, update): the others, most of the scene, need no cast.
        constexpr unsigned kSteps = eng::Component::kFixedUpdateHook | eng::Component::kUpdateHook;
        static_assert(eng::Component::stepHooksOf<selfSpawner>() & kSteps);
        static_assert(eng::Component::stepHooksOf<ArtificialIntelligence>() & kSteps);
        scene.visitActive([this](const eng::SceneObject& o) {
            const std::string& tag = o.tag();
            // "Untagged" is as long as "selfBull": the first letter tells most objects apart.
            if (tag[0] == 's' && tag == "selfBull") selfBulls.push_back(&o);
            if (tag[0] == 'e' && tag == "enemyBull") enemyBulls.push_back(&o);
            for (const auto& c : o.components()) {
                if (!c->alive() || !(c->stepHooks() & kSteps)) continue;
                if (const auto* card = eng::typeCast<const selfSpawner>(c.get())) cards.push_back(card);
                if (const auto* ai = eng::typeCast<const ArtificialIntelligence>(c.get()))
                    spawners.push_back(ai);
            }
        });
    }
};

void addBulls(const std::vector<const eng::SceneObject*>& bulls, Fnv& hash) {
    for (const eng::SceneObject* bull : bulls) {
        const auto* unit = bull->getComponent<BullController>();
        if (!unit) continue;
        hash.add(unit->laneName);
        hash.add(unit->isEnemy ? 1 : 0);
        hash.add(bull->name().size() > 4 ? bull->name()[4] - '0' : 0);
        const eng::Vec3 at = bull->transform().position();
        hash.add(at.x);
        hash.add(at.y);
    }
}

// What two programs must also agree on, though it shows nowhere yet: the match generator, the
// lanes both sides' next bulls go to, the armed cards and the calls and routines waiting to run.
// Only there, so that recordings of ordinary matches keep their digests.
void addNetworkParts(const eng::Scene& scene, const DigestParts& parts, Fnv& hash) {
    const std::uint64_t generator = scene.services().random.match().stateDigest();
    hash.add(&generator, sizeof generator);
    if (const GameManager* director = scene.findObjectOfType<GameManager>()) {
        hash.add(director->pendingLane(false));
        hash.add(director->pendingLane(true));
    }
    for (const selfSpawner* card : parts.cards) hash.add(card->readyForSpawn ? 1 : 0);
    hash.add(static_cast<int>(scene.services().scheduler.pendingCalls()));
    hash.add(static_cast<int>(scene.services().scheduler.pendingRoutines()));
}

bool shown(const eng::Ref<eng::SceneObject>& screen) { return eng::isShown(screen); }

bool flag(const nlohmann::json& setup, const char* key, bool fallback) {
    const auto it = setup.find(key);
    return it != setup.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

void applyName(const nlohmann::json& setup, const char* key, std::string& name) {
    const auto it = setup.find(key);
    if (it != setup.end() && it->is_string()) name = it->get<std::string>();
}

}  // namespace

eng::MatchRules MatchRecord::rules() {
    return {&MatchRecord::digest,
            &MatchRecord::setup,
            &MatchRecord::applySetup,
            &MatchRecord::matchBegun,
            &MatchRecord::result,
            &MatchRecord::describe,
            {}};
}

std::uint64_t MatchRecord::digest(eng::Scene& scene) {
    const DigestParts parts(scene);
    Fnv hash;
    addBulls(parts.selfBulls, hash);
    addBulls(parts.enemyBulls, hash);
    if (const GameManager* director = GameManager::find(scene)) {
        hash.add(director->selfLifeValue);
        hash.add(director->enemyLifeValue);
    }
    for (const selfSpawner* card : parts.cards) {
        hash.add(card->SelfInt);
        hash.add(card->charged());
    }
    for (const ArtificialIntelligence* spawner : parts.spawners) hash.add(spawner->charged());
    if (GameManager::isNetwork) addNetworkParts(scene, parts, hash);
    return hash.value();
}

nlohmann::json MatchRecord::setup(eng::Scene& scene) {
    nlohmann::json out{{"restart", GameManager::isRestart},
                       {"guest", InfoManager::isGuest},
                       {"music", GameManager::isMusic},
                       {"sound", GameManager::isSound},
                       {"network", GameManager::isNetwork},
                       {"joiner", GameManager::isJoiner},
                       {"difficulty", Difficulty::name(Difficulty::current(scene.services()))}};
    if (const InfoManager* info = InfoManager::instance(scene)) {
        out["selfName"] = info->SelfName;
        out["enemyName"] = info->EnemyName;
    }
    if (GameManager::isNetwork) {
        out["networkSelfName"] = GameManager::networkSelfName;
        out["networkPeerName"] = GameManager::networkPeerName;
        out["networkPeerAvatar"] = GameManager::networkPeerAvatar;
    }
    return out;
}

void MatchRecord::applySetup(eng::Scene& scene, const nlohmann::json& setup) {
    GameManager::isRestart = flag(setup, "restart", GameManager::isRestart);
    InfoManager::isGuest = flag(setup, "guest", InfoManager::isGuest);
    GameManager::isMusic = flag(setup, "music", GameManager::isMusic);
    GameManager::isSound = flag(setup, "sound", GameManager::isSound);
    // Recordings from before two-player matches carry neither flag: they were ordinary ones.
    GameManager::isNetwork = flag(setup, "network", false);
    GameManager::isJoiner = flag(setup, "joiner", false);
    applyName(setup, "networkSelfName", GameManager::networkSelfName);
    applyName(setup, "networkPeerName", GameManager::networkPeerName);
    // Any number: it is checked where it shows, as the hello's is.
    if (const auto it = setup.find("networkPeerAvatar"); it != setup.end() && it->is_number_integer())
        GameManager::networkPeerAvatar = it->get<int>();
    // As the program's flag would: for this run, leaving the player's stored choice alone.
    if (const auto it = setup.find("difficulty"); it != setup.end() && it->is_string())
        scene.services().device.setLaunchOption(Difficulty::kLaunchOption, it->get<std::string>());
    // The identity outlives reloads; a fresh program has the scene's own until its first frame.
    if (InfoManager* info = scene.findObjectOfType<InfoManager>()) {
        applyName(setup, "selfName", info->SelfName);
        applyName(setup, "enemyName", info->EnemyName);
    }
}

bool MatchRecord::matchBegun(eng::Scene& scene) {
    const GameManager* director = GameManager::find(scene);
    return director && director->spawnersCharge();
}

std::string MatchRecord::result(eng::Scene& scene) {
    const GameManager* director = GameManager::find(scene);
    if (!director) return "";
    return shown(director->winCanvas) ? "win" : shown(director->lostCanvas) ? "loss" : "";
}

nlohmann::json MatchRecord::describe(eng::Scene& scene) {
    const GameManager* director = GameManager::find(scene);
    if (!director) return nlohmann::json::object();
    return {{"artSets", {director->selfInt, director->enemyInt}}, {"names", director->namesShown()}};
}
