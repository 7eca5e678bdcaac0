#pragma once
// Two sessions linked inside one process, for tests of the game's side without sockets: the same
// pairing and input stream as over the network, on a link whose delay, jitter and loss come from a
// seed, driven by a manual clock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Session.h"

namespace eng::net {

// One direction of the link. Loss hits unreliable packets only: reliable ones come late instead,
// in order, as a retransmitting transport delivers them.
struct LinkConditions {
    int delayMs = 0;
    int jitterMs = 0;  // each packet's delay is delayMs + 0..jitterMs (so unreliable ones reorder)
    double loss = 0;   // 0..1
};

struct LinkedOptions {
    std::string hostCode = "123456";
    std::string joinCode = "123456";  // another code than the host's: "wrong code"
    Hello hostHello{"build", "Host", 0};
    Hello joinHello{"build", "Joiner", 0};
    LinkConditions toHost;
    LinkConditions toJoiner;
    std::uint64_t seed = 1;
    SessionTiming timing;
    PairingCost cost = PairingCost::cheapest();
};

class LinkedSessions {
public:
    LinkedSessions(const ManualTime& time, LinkedOptions options);
    ~LinkedSessions();

    Session& host();
    Session& joiner();

    // Nothing passes either way from cut() until mend().
    void cut();
    void mend();
    void setConditions(LinkConditions toHost, LinkConditions toJoiner);
    // The joiner's program starts again: a new joiner session pairs afresh with `code`.
    void restartJoiner(const std::string& code);
    // The host's program starts again, hosting with `code`: the joiner gets it back, paired afresh.
    void restartHost(const std::string& code);

    // What a listener on the network would see and could do: every datagram that went each way
    // (as sent, before loss), and a datagram of its own delivered at once to one side as if from
    // the other side's current connection.
    const std::vector<std::vector<std::uint8_t>>& sentTo(bool hostSide) const;
    void inject(bool toHostSide, std::vector<std::uint8_t> datagram);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::net
