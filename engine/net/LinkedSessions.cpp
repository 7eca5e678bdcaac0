/*
 * Runs a host endpoint and a joiner endpoint against each other in memory, on a manual clock. Both
 * carriers share one MemoryLink: a send is logged, perhaps lost, given a delay and queued by due
 * time, and the receiving side's poll takes out what the clock has reached. Nothing moves by
 * itself, so a test has to advance the clock and poll both sessions. Losses and jitter come from
 * one seeded generator, so the same calls in the same order give the same run.
 */
#include "engine/net/LinkedSessions.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "engine/net/Carrier.h"
#include "engine/net/Endpoint.h"

namespace eng::net {

namespace {

// Connection attempts during a cut fail after this long, as an unanswered connect times out.
constexpr std::int64_t kConnectFailsAfterMs = 1000;
// What a test may look at afterwards: some minutes of a match each way.
constexpr std::size_t kMostRecorded = 100'000;

// The link between the two ends: every datagram and connection event in flight, delivered by the
// manual clock in the order it falls due.
class MemoryLink {
public:
    MemoryLink(const ManualTime& time, std::uint64_t seed) : time_(time), random_(seed) {}

    LinkConditions toHost;
    LinkConditions toJoiner;
    bool cut = false;
    std::vector<Bytes> sentToHost;
    std::vector<Bytes> sentToJoiner;

    // The peer number is handed out at once and the outcome follows as an event. The host hears
    // first and the joiner a return trip later: with delays of 40 and 30 ms and no jitter, at 40
    // and 70. During a cut the number never enters open_, so sends on it go nowhere even after the
    // link is mended.
    PeerId connect() {
        const PeerId peer = nextPeer_++;
        if (cut) {
            post(false, peer, CarrierEvent::Kind::Disconnected, {}, kConnectFailsAfterMs);
            return peer;
        }
        open_.insert(peer);
        const std::int64_t delay = delayOf(toHost);
        post(true, peer, CarrierEvent::Kind::Connected, {}, delay);
        post(false, peer, CarrierEvent::Kind::Connected, {}, delay + delayOf(toJoiner));
        return peer;
    }

    void send(bool toHostSide, PeerId peer, std::span<const std::uint8_t> bytes, bool reliable) {
        std::vector<Bytes>& sent = toHostSide ? sentToHost : sentToJoiner;
        // Logged ahead of the loss and cut checks, so a test sees what was sent, not what arrived.
        // Past the limit the log stops while delivery goes on.
        if (sent.size() < kMostRecorded) sent.emplace_back(bytes.begin(), bytes.end());
        if (cut || !open_.contains(peer)) return;
        const LinkConditions& conditions = toHostSide ? toHost : toJoiner;
        if (!reliable && std::bernoulli_distribution(conditions.loss)(random_)) return;
        std::int64_t delay = delayOf(conditions);
        if (reliable) {
            // In order: never before the reliable packet ahead of it.
            std::int64_t& last = lastReliable_[{toHostSide, peer}];
            // A packet sent at 0 with a delay of 50 falls due at 50; one sent at 10 that draws 20
            // would fall due at 30 and is held back to 50. The tie is then settled by order_ in
            // post.
            last = std::max(last, time_.nowMs() + delay);
            delay = last - time_.nowMs();
        }
        post(toHostSide, peer, CarrierEvent::Kind::Received, Bytes(bytes.begin(), bytes.end()), delay);
    }

    // A disconnect reaches the other side unless the link is cut (then that side times out).
    void disconnect(bool fromHostSide, PeerId peer) {
        // The erase runs even during a cut, so the connection is closed although the other side
        // hears nothing of it.
        if (!open_.erase(peer) || cut) return;
        post(!fromHostSide, peer, CarrierEvent::Kind::Disconnected, {},
             delayOf(fromHostSide ? toJoiner : toHost));
    }

    void inject(bool toHostSide, Bytes datagram) {
        if (open_.empty()) return;
        // Peer numbers only grow, so the last one in the set is the newest connection. The
        // datagram is not logged and has no delay: the receiver's next poll gets it.
        post(toHostSide, *open_.rbegin(), CarrierEvent::Kind::Received, std::move(datagram), 0);
    }

    // A killed program's connection: nothing more from it, nothing said.
    void drop(PeerId peer) { open_.erase(peer); }
    // The host killed: every connection ends unannounced.
    void dropAll() { open_.clear(); }

    // Walks the queue in due order and stops at the first event still in the future. Events for
    // the other side or another peer stay queued, so a restarted joiner, which asks for its own
    // new peers, does not get what was meant for its predecessor.
    std::vector<CarrierEvent> take(bool hostSide, std::optional<PeerId> only) {
        std::vector<CarrierEvent> due;
        for (auto it = inFlight_.begin(); it != inFlight_.end() && it->first.first <= time_.nowMs();) {
            const bool mine = it->second.toHost == hostSide && (!only || it->second.event.peer == *only);
            if (!mine) {
                ++it;
                continue;
            }
            due.push_back(std::move(it->second.event));
            it = inFlight_.erase(it);
        }
        return due;
    }

private:
    struct InFlight {
        bool toHost = false;
        CarrierEvent event;
    };

    std::int64_t delayOf(const LinkConditions& conditions) {
        const int jitter =
            conditions.jitterMs > 0 ? std::uniform_int_distribution<int>(0, conditions.jitterMs)(random_) : 0;
        return conditions.delayMs + jitter;
    }

    void post(bool toHostSide, PeerId peer, CarrierEvent::Kind kind, Bytes bytes, std::int64_t delay) {
        // The running number makes the key unique and keeps events due in the same millisecond in
        // the order they were posted.
        inFlight_.emplace(std::make_pair(time_.nowMs() + delay, order_++),
                          InFlight{toHostSide, CarrierEvent{kind, peer, std::move(bytes)}});
    }

    const ManualTime& time_;
    std::mt19937_64 random_;
    std::map<std::pair<std::int64_t, std::uint64_t>, InFlight> inFlight_;
    std::uint64_t order_ = 0;
    std::set<PeerId> open_;
    std::map<std::pair<bool, PeerId>, std::int64_t> lastReliable_;
    PeerId nextPeer_ = 1;
};

// MemoryLink's send takes the side a packet goes to, but its disconnect takes the side that acts,
// hence false in one call and true in the other.
class HostEnd final : public Carrier {
public:
    explicit HostEnd(std::shared_ptr<MemoryLink> link) : link_(std::move(link)) {}
    void send(PeerId peer, std::span<const std::uint8_t> packet, bool reliable) override {
        link_->send(false, peer, packet, reliable);
    }
    std::vector<CarrierEvent> poll() override { return link_->take(true, std::nullopt); }
    // The host waits to be connected to; 0 is no peer's number, since the link counts from 1.
    PeerId connect() override { return 0; }
    void disconnect(PeerId peer) override { link_->disconnect(true, peer); }

private:
    std::shared_ptr<MemoryLink> link_;
};

class JoinerEnd final : public Carrier {
public:
    explicit JoinerEnd(std::shared_ptr<MemoryLink> link) : link_(std::move(link)) {}
    ~JoinerEnd() override {
        for (PeerId peer : mine_) link_->drop(peer);
    }
    void send(PeerId peer, std::span<const std::uint8_t> packet, bool reliable) override {
        link_->send(true, peer, packet, reliable);
    }
    // Events come grouped by connection, in due order within each one but not across them.
    std::vector<CarrierEvent> poll() override {
        std::vector<CarrierEvent> events;
        for (PeerId peer : mine_) {
            std::vector<CarrierEvent> some = link_->take(false, peer);
            std::move(some.begin(), some.end(), std::back_inserter(events));
        }
        return events;
    }
    PeerId connect() override { return mine_.emplace_back(link_->connect()); }
    void disconnect(PeerId peer) override { link_->disconnect(false, peer); }

private:
    std::shared_ptr<MemoryLink> link_;
    std::vector<PeerId> mine_;
};

std::unique_ptr<Session> endpointOrDie(std::unique_ptr<Carrier> carrier, EndpointSetup setup,
                                       const TimeSource& time) {
    Result<std::unique_ptr<Endpoint>> made = Endpoint::make(std::move(carrier), std::move(setup), time);
    if (!made) std::abort();  // only libsodium failing to start, or no memory for the cheapest cost
    return std::move(made.value());
}

}  // namespace

struct LinkedSessions::Impl {
    // The parameter is moved from in the initialiser list, so the body reads this->options. The
    // link gets its conditions before either endpoint exists, so the very first packets already
    // meet them.
    Impl(const ManualTime& time, LinkedOptions options)
        : time(time),
          options(std::move(options)),
          link(std::make_shared<MemoryLink>(time, this->options.seed)) {
        link->toHost = this->options.toHost;
        link->toJoiner = this->options.toJoiner;
        host =
            endpointOrDie(std::make_unique<HostEnd>(link), setup(Role::Host, this->options.hostCode), time);
        joiner = endpointOrDie(std::make_unique<JoinerEnd>(link), setup(Role::Joiner, this->options.joinCode),
                               time);
    }

    EndpointSetup setup(Role role, const std::string& code) const {
        return {role, code, role == Role::Host ? options.hostHello : options.joinHello, options.timing,
                options.cost};
    }

    const ManualTime& time;
    LinkedOptions options;
    std::shared_ptr<MemoryLink> link;
    std::unique_ptr<Session> host;
    std::unique_ptr<Session> joiner;
};

LinkedSessions::LinkedSessions(const ManualTime& time, LinkedOptions options)
    : impl_(std::make_unique<Impl>(time, std::move(options))) {}

LinkedSessions::~LinkedSessions() = default;

Session& LinkedSessions::host() { return *impl_->host; }
Session& LinkedSessions::joiner() { return *impl_->joiner; }
// Open connections stay in the link's set through a cut, so after mend() packets flow again on the
// same peer numbers.
void LinkedSessions::cut() { impl_->link->cut = true; }
void LinkedSessions::mend() { impl_->link->cut = false; }

// Holds for what is sent from now on; packets in flight keep the due time they were given.
void LinkedSessions::setConditions(LinkConditions toHost, LinkConditions toJoiner) {
    impl_->link->toHost = toHost;
    impl_->link->toJoiner = toJoiner;
}

const std::vector<std::vector<std::uint8_t>>& LinkedSessions::sentTo(bool hostSide) const {
    return hostSide ? impl_->link->sentToHost : impl_->link->sentToJoiner;
}

void LinkedSessions::inject(bool toHostSide, std::vector<std::uint8_t> datagram) {
    impl_->link->inject(toHostSide, std::move(datagram));
}

void LinkedSessions::restartHost(const std::string& code) {
    impl_->host.reset();
    // No disconnect event is posted: what the joiner sends on its old connection now vanishes, and
    // it has to learn of the loss from the silence.
    impl_->link->dropAll();
    impl_->host =
        endpointOrDie(std::make_unique<HostEnd>(impl_->link), impl_->setup(Role::Host, code), impl_->time);
}

void LinkedSessions::restartJoiner(const std::string& code) {
    impl_->joiner.reset();
    impl_->joiner = endpointOrDie(std::make_unique<JoinerEnd>(impl_->link), impl_->setup(Role::Joiner, code),
                                  impl_->time);
}

}  // namespace eng::net
