#pragma once
// A UDP proxy on 127.0.0.1 for tests: callers send to its port, it forwards to one target port
// (one upstream socket per caller, so replies find their way back), and on the way it delays,
// jitters, drops, duplicates, reorders and adds garbage, from a seed. Single-threaded: the owner
// calls pump() often (every millisecond or so), or run() for a program of its own.

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace proxy {

// What happens to the datagrams of one direction.
struct Impairment {
    int delayMs = 0;
    int jitterMs = 0;      // 0..jitterMs more for each datagram
    double loss = 0;       // dropped
    double duplicate = 0;  // sent twice
    double reorder = 0;    // held back by delayMs + jitterMs more, so later ones overtake it
    double garbage = 0;    // a datagram of random bytes goes along with it
    bool blocked = false;  // nothing passes (a cable pulled)
};

struct ProxyCounts {
    long long toTargetDatagrams = 0;  // as they came in, before any impairment
    long long toTargetBytes = 0;
    long long toCallerDatagrams = 0;
    long long toCallerBytes = 0;
    long long forwarded = 0;
    long long dropped = 0;
    long long duplicated = 0;
    long long garbage = 0;
};

class UdpProxy {
public:
    // Listens on 127.0.0.1:`listenPort` (0: any free one) and forwards to 127.0.0.1:`targetPort`.
    UdpProxy(std::uint16_t listenPort, std::uint16_t targetPort, std::uint64_t seed);
    ~UdpProxy();
    UdpProxy(const UdpProxy&) = delete;
    UdpProxy& operator=(const UdpProxy&) = delete;

    bool ok() const { return listen_ >= 0; }
    std::uint16_t port() const { return port_; }

    Impairment toTarget;  // callers -> target
    Impairment toCaller;  // target -> callers

    // Moves what has come and what is due; never blocks.
    void pump();
    // pump() until `seconds` have passed (a program's main loop).
    void run(double seconds);
    ProxyCounts counts() const { return counts_; }

private:
    struct Due {
        int socket = -1;
        sockaddr_in to{};
        std::vector<std::uint8_t> bytes;
    };

    void readCallers();
    void readTarget();
    void pass(int socket, const sockaddr_in& to, const std::uint8_t* data, std::size_t size,
              const Impairment& how);
    void sendDue();
    int upstreamFor(const sockaddr_in& caller);
    std::int64_t nowUs() const;

    int listen_ = -1;
    std::uint16_t port_ = 0;
    sockaddr_in target_{};
    std::map<std::uint64_t, int> upstream_;  // caller (address, port) -> its upstream socket
    std::map<int, sockaddr_in> callerOf_;    // upstream socket -> caller
    std::multimap<std::int64_t, Due> due_;
    std::mt19937_64 random_;
    ProxyCounts counts_;
};

}  // namespace proxy
