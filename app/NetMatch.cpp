#include "app/NetMatch.h"

#include <array>
#include <chrono>
#include <random>
#include <thread>
#include <utility>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "app/CatchUp.h"
#include "app/Replays.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplaySystem.h"

namespace {

constexpr const char* kOutOfStep = "out of step";

std::array<std::uint8_t, 8> bytesOf(std::uint64_t value) {
    std::array<std::uint8_t, 8> out{};
    for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

std::uint64_t valueOf(const std::vector<std::uint8_t>& bytes, size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return value;
}

// Both nonces into one seed: neither side alone decides the match's draws.
std::uint64_t seedFrom(std::uint64_t hostNonce, std::uint64_t joinerNonce) {
    std::uint64_t z = hostNonce ^ (joinerNonce * 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

std::uint64_t NetMatch::drawNonce() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

eng::net::Hello NetMatch::helloFor(const eng::Scene& scene, const std::string& fingerprint) {
    const std::string name = GameManager::ownName(scene);
    return {fingerprint, name.substr(0, eng::net::Hello::kLongestName), GameManager::ownAvatar(scene)};
}

NetMatch::NetMatch(eng::Runtime& runtime, eng::net::Session& session, bool host, std::uint64_t nonce,
                   std::string selfName)
    : runtime_(runtime), session_(session), host_(host), selfName_(std::move(selfName)), nonce_(nonce) {}

void NetMatch::poll() {
    for (const eng::net::Event& event : session_.poll()) handle(event);
    answerNonce();
}

bool NetMatch::tick(long long waitedMs) {
    poll();
    if (phase_ != Phase::Playing) return false;
    if (waitedMs >= kForfeitMs) {
        fail(eng::net::kConnectionLost);
        return false;
    }
    if (runFrame()) {
        showWaiting(false);
        return true;
    }
    ++stalls_;
    if (waitedMs >= kWaitingShownMs) showWaiting(true);
    return false;
}

bool NetMatch::turn(const eng::net::TimeSource& time) {
    if (phase_ != Phase::Playing || !lastRanMs_) lastRanMs_ = time.nowMs();
    if (!tick(time.nowMs() - *lastRanMs_)) return false;
    lastRanMs_ = time.nowMs();
    return true;
}

bool NetMatch::nextFrame(const eng::net::TimeSource& time, const std::function<bool()>& stop) {
    while (phase_ == Phase::Playing && !stop()) {
        if (turn(time)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void NetMatch::handle(const eng::net::Event& event) {
    using eng::net::EventKind;
    switch (event.kind) {
        case EventKind::Paired:
            paired(event.peer);
            break;
        case EventKind::Refused:
        case EventKind::PeerGone:
            if (canRematch()) peerLeft_ = event.reason;
            fail(event.reason);
            break;
        case EventKind::Message:
            handleMessage(event);
            break;
        case EventKind::InputsArrived:
            takeInputs(event.inputs);
            break;
        case EventKind::PeerBack:
            if (event.peerRestarted) sendCatchUp();
            break;
        default:
            break;
    }
}

// The joiner sends its nonce; the host answers with the start: its own nonce and the delay.
void NetMatch::paired(const eng::net::Hello& peer) {
    peer_ = peer;
    phase_ = Phase::Starting;
    if (!host_) sendNonce(kNonce, nonce_, 0);
    answerNonce();
}

void NetMatch::takeInputs(const std::vector<eng::net::FrameInput>& inputs) {
    for (const eng::net::FrameInput& input : inputs)
        if (input.frame > base_) remoteInputs_[input.frame] = input.events;
    feedLockstep();
}

// Kept until the next match begins: frames past this match's end are the next one's.
void NetMatch::feedLockstep() {
    if (!lockstep_ || phase_ != Phase::Playing) return;
    for (auto it = remoteInputs_.upper_bound(fedThrough_); it != remoteInputs_.end(); ++it) {
        if (it->first != fedThrough_ + 1) break;
        lockstep_->takeRemote(it->first - base_, it->second);
        fedThrough_ = it->first;
    }
}

void NetMatch::wantRematch() {
    if (!canRematch() || !peerLeft_.empty() || rematchWanted_) return;
    rematchWanted_ = true;
    (void)session_.sendReliable(kRematch, {});
    if (peerWantsRematch_) rematch();
}

// The peer's wish counts only after this side's match ended, once. It may have been sent before
// this side ran its last frame and been dropped: the one that gets the other's wish after its own
// answers with its own again, which the other takes if it needs it and drops once playing.
void NetMatch::takeRematchWish() {
    if (!canRematch() || peerWantsRematch_) return;
    peerWantsRematch_ = true;
    if (!rematchWanted_) return;
    (void)session_.sendReliable(kRematch, {});
    rematch();
}

void NetMatch::rematch() {
    base_ += frame_ - 1;
    fedThrough_ = base_;
    remoteInputs_.erase(remoteInputs_.begin(), remoteInputs_.upper_bound(base_));
    frame_ = 1;
    givenThrough_ = 0;
    lastDigestStep_ = 0;
    outcome_.clear();
    rematchWanted_ = peerWantsRematch_ = false;
    lockstep_.reset();
    phase_ = Phase::Starting;
    if (!host_) sendNonce(kNonce, ++nonce_, 0);
    answerNonce();
}

void NetMatch::sendNonce(Message kind, std::uint64_t value, int delay) {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b : bytesOf(value)) bytes.push_back(b);
    bytes.push_back(static_cast<std::uint8_t>(delay));
    (void)session_.sendReliable(kind, bytes);
}

void NetMatch::handleMessage(const eng::net::Event& event) {
    const auto& bytes = event.bytes;
    if (event.messageKind == kNonce && host_ && std::exchange(dropNextNonce_, false)) return;
    if (event.messageKind == kCatchUp) return takeCatchUp(bytes);
    if (event.messageKind == kRematch) return takeRematchWish();
    if (event.messageKind == kNonce && host_ && bytes.size() == 9) {
        peerNonce_ = valueOf(bytes, 0);
        answerNonce();
    } else if (event.messageKind == kStart && !host_ && phase_ == Phase::Starting && bytes.size() == 9) {
        startMatch(seedFrom(valueOf(bytes, 0), nonce_), bytes[8]);
    } else if (event.messageKind == kDigest && lockstep_ && bytes.size() == 16) {
        lockstep_->noteRemoteDigest(static_cast<long long>(valueOf(bytes, 0)), valueOf(bytes, 8));
        // At once: a peer that found it first leaves, and its goodbye may be the next event.
        if (lockstep_->outOfStepAt()) fail(kOutOfStep);
    }
    // A result the peer claims changes nothing: each side has its own from its own simulation.
}

// The joiner's nonce may come while the host still plays the last frames of the match before.
// The delay waits for a few round trips: with none known it would come out at its least.
void NetMatch::answerNonce() {
    if (!host_ || phase_ != Phase::Starting || !peerNonce_) return;
    const eng::net::LinkQuality q = session_.quality();
    if (q.samples < kTripsForDelay) return;
    const int delay = Lockstep::delayFor(q.roundTripMs, q.jitterMs, q.inputsEveryMs);
    ++nonce_;
    sendNonce(kStart, nonce_, delay);
    startMatch(seedFrom(nonce_, *std::exchange(peerNonce_, std::nullopt)), delay);
}

// Both programs load the scene afresh at one clock and seed, so nothing before the match (the
// home screen's frames, the lobby's draws) can tell them apart.
void NetMatch::startMatch(std::uint64_t seed, int delay) {
    seed_ = seed;
    lockstep_.emplace(!host_, delay);
    // At the cap the delay has no frame to spare for paced packets: each frame goes at once.
    session_.paceInputs(lockstep_->delay() < Lockstep::kMaxDelay);
    runtime_.reloadAt(eng::Clock{}, seed, [&] {
        GameManager::isNetwork = true;
        GameManager::isJoiner = !host_;
        GameManager::networkSelfName = selfName_;
        GameManager::networkPeerName = peer_.name;
        GameManager::networkPeerAvatar = peer_.avatar;
        // The recording starts here, at the match's clock and seed, with the flags just set.
        if (eng::ReplaySystem* replays = runtime_.system<eng::ReplaySystem>())
            replays->beginRecording(runtime_.scene(), seed);
        runtime_.random().splitMatch(seed);
    });
    stepsAtStart_ = runtime_.clock().fixedSteps;
    // A match may begin between two turns (a driver's wait): its wait counts from the next one.
    lastRanMs_.reset();
    phase_ = Phase::Playing;
    feedLockstep();
}

// Frames a restarted program left without inputs are given empty, so the peer's stream goes on.
bool NetMatch::runFrame() {
    while (givenThrough_ < frame_) {
        ++givenThrough_;
        std::vector<NetCommand> commands;
        if (givenThrough_ == frame_) commands = localCommands();
        const std::vector<std::uint8_t> bytes = lockstep_->giveLocal(givenThrough_, std::move(commands));
        (void)session_.sendInputs(base_ + givenThrough_, bytes);
    }
    if (!lockstep_->ready(frame_)) return false;
    stepFrame();
    return true;
}

void NetMatch::stepFrame() {
    applyCommands(lockstep_->commandsOf(frame_));
    runtime_.frame(eng::Replay::kFrame);
    ++frame_;
    checkDigest();
    finish();
}

// The one who stayed: the peer's program restarted and paired afresh; it gets the match so far and
// both input streams go on from where this side has them.
void NetMatch::sendCatchUp() {
    if (phase_ != Phase::Playing || !lockstep_) return;
    CatchUp c;
    c.seed = seed_;
    c.delay = lockstep_->delay();
    c.base = base_;
    (host_ ? c.hostGiven : c.joinerGiven) = givenThrough_;
    (host_ ? c.joinerGiven : c.hostGiven) = fedThrough_ - base_;
    c.ranThrough = frame_ - 1;
    c.log = lockstep_->log();
    if (!session_.sendReliable(kCatchUp, c.encoded())) return fail(eng::net::kConnectionLost);
    remoteInputs_.erase(remoteInputs_.upper_bound(fedThrough_), remoteInputs_.end());
    session_.restartInputs(base_ + givenThrough_ + 1, fedThrough_ + 1);
    dropNextNonce_ = host_;
}

// The restarted program: the match replays headless and silent to where the other has run it.
void NetMatch::takeCatchUp(const std::vector<std::uint8_t>& bytes) {
    if (phase_ != Phase::Starting) return;
    eng::Result<CatchUp> read = CatchUp::decode(bytes);
    if (!read) {
        runtime_.log().error("the match's log from the peer is refused: " + read.error());
        return fail(kOutOfStep);
    }
    const CatchUp& c = read.value();
    base_ = c.base;
    startMatch(c.seed, c.delay);
    lockstep_->restore(c.log, c.hostGiven + c.delay, c.joinerGiven + c.delay);
    givenThrough_ = host_ ? c.hostGiven : c.joinerGiven;
    fedThrough_ = base_ + (host_ ? c.joinerGiven : c.hostGiven);
    remoteInputs_.clear();
    eng::AudioSystem* audio = runtime_.system<eng::AudioSystem>();
    const bool wasSilent = audio && audio->silent();
    if (audio) audio->setSilent(true);
    while (frame_ <= c.ranThrough && phase_ == Phase::Playing) stepFrame();
    if (audio) audio->setSilent(wasSilent);
    caughtUpFrames_ = c.ranThrough;
    session_.restartInputs(base_ + givenThrough_ + 1, fedThrough_ + 1);
}

std::vector<NetCommand> NetMatch::localCommands() {
    std::vector<NetCommand> commands;
    GameManager* director = runtime_.scene().findObjectOfType<GameManager>();
    if (const int lane = director ? director->takeLocalTap() : 0)
        commands.push_back({NetCommand::Kind::Tap, static_cast<std::uint8_t>(lane)});
    return commands;
}

void NetMatch::applyCommands(const std::vector<SidedCommand>& commands) {
    GameManager* director = runtime_.scene().findObjectOfType<GameManager>();
    if (!director) return;
    // Through the replays, which record each command and apply it in the frame as a replay will.
    eng::ReplaySystem* replays = runtime_.system<eng::ReplaySystem>();
    for (const SidedCommand& c : commands) {
        if (replays)
            replays->queueCommand(c.rightSide, c.command.encoded());
        else if (c.command.kind == NetCommand::Kind::Tap)
            director->tapLane(c.rightSide, c.command.value);
    }
}

void NetMatch::checkDigest() {
    const long long step = runtime_.clock().fixedSteps - stepsAtStart_;
    if (step == 0 || step % kDigestEvery != 0 || step == lastDigestStep_) return;
    lastDigestStep_ = step;
    lastDigest_ = MatchRecord::digest(runtime_.scene()) + skew_;
    lockstep_->noteLocalDigest(step, lastDigest_);
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b : bytesOf(static_cast<std::uint64_t>(step))) bytes.push_back(b);
    for (std::uint8_t b : bytesOf(lastDigest_)) bytes.push_back(b);
    (void)session_.sendReliable(kDigest, bytes);
}

void NetMatch::showWaiting(bool shown) {
    if (waitingShown_ == shown) return;
    waitingShown_ = shown;
    if (GameManager* director = runtime_.scene().findObjectOfType<GameManager>())
        director->showWaitingForPeer(shown);
}

void NetMatch::finish() {
    if (lockstep_->outOfStepAt()) {
        fail(kOutOfStep);
        return;
    }
    const std::string result = MatchRecord::result(runtime_.scene());
    if (result.empty()) return;
    outcome_ = result;
    endNetworkRules();
}

// Whatever the program does next (the home screen, a rematch) loads an ordinary scene.
void NetMatch::endNetworkRules() {
    phase_ = Phase::Ended;
    GameManager::isNetwork = false;
    GameManager::isJoiner = false;
    runtime_.random().joinMatch();
}

void NetMatch::fail(const std::string& words) {
    if (phase_ == Phase::Ended) return;
    failure_ = words;
    showWaiting(false);
    // The one who stayed wins a match the peer left; a failure before or out of step has no result.
    if (phase_ == Phase::Playing && words != kOutOfStep) {
        if (GameManager* director = runtime_.scene().findObjectOfType<GameManager>()) director->GameWon();
        outcome_ = "win";
    }
    if (phase_ == Phase::Playing && words == kOutOfStep) keepOutOfStepRecording();
    endNetworkRules();
}

// Each side keeps its own recording up to here: set side by side, they show where the two split.
void NetMatch::keepOutOfStepRecording() {
    eng::ReplaySystem* replays = runtime_.system<eng::ReplaySystem>();
    const std::optional<eng::Replay> cut =
        replays ? replays->cutRecording(runtime_.scene(), kOutOfStep) : std::nullopt;
    if (!cut) return;
    const eng::Result<std::string> kept =
        Replays::keepOutOfStep(*cut, runtime_.options().dataDir, host_ ? "host" : "joiner");
    if (!kept) return runtime_.log().error("out of step: " + kept.error());
    outOfStepRecording_ = kept.value();
    runtime_.log().info("out of step: this side's recording of the match so far is " + outOfStepRecording_);
}
