/*
 * Relays UDP datagrams on the loopback interface between callers and one target, and on the way
 * loses, doubles, delays, reorders or adds garbage to them as set for each direction. A caller
 * gets an upstream socket of its own, so the target sees callers apart and its replies find their
 * way back. What is read is not sent at once but queued by its due time, so nothing moves unless
 * pump() is called again and again, directly or through run(). The seed drives the random choices.
 */
#include "tests/net/proxy/UdpProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace proxy {

namespace {

// More than a UDP datagram over IPv4 can carry, so none is cut short on reading.
constexpr std::size_t kLargestDatagram = 65536;
constexpr std::size_t kLongestGarbage = 200;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Returns -1 on failure. The socket does not block, which is what ends the read loops, and port 0
// lets the system choose a free port.
int boundSocket(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in address = loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint64_t keyOf(const sockaddr_in& address) {
    // Widened before the shift, so the 32 address bits and 16 port bits sit side by side and no
    // two callers share a key.
    return std::uint64_t{address.sin_addr.s_addr} << 16 | address.sin_port;
}

}  // namespace

UdpProxy::UdpProxy(std::uint16_t listenPort, std::uint16_t targetPort, std::uint64_t seed)
    : target_(loopback(targetPort)), random_(seed) {
    listen_ = boundSocket(listenPort);
    if (listen_ < 0) return;
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&bound), &size);
    // Read back from the socket, since a listenPort of 0 leaves the choice to the system.
    port_ = ntohs(bound.sin_port);
}

UdpProxy::~UdpProxy() {
    if (listen_ >= 0) ::close(listen_);
    // callerOf_ holds these same descriptors, so they are closed from one map only.
    for (const auto& [caller, fd] : upstream_) ::close(fd);
}

// Sending comes last, so a datagram without delay leaves in the same call that read it.
void UdpProxy::pump() {
    if (listen_ < 0) return;
    readCallers();
    readTarget();
    sendDue();
}

void UdpProxy::run(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pump();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void UdpProxy::readCallers() {
    std::vector<std::uint8_t> buffer(kLargestDatagram);
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t got;
    // An empty datagram gives 0 and is passed on too; only -1, as when nothing is waiting, ends
    // the loop.
    while ((got = ::recvfrom(listen_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                             &size)) >= 0) {
        ++counts_.toTargetDatagrams;
        counts_.toTargetBytes += got;
        const int upstream = upstreamFor(from);
        if (upstream >= 0) pass(upstream, target_, buffer.data(), static_cast<std::size_t>(got), toTarget);
        // recvfrom overwrites the size, so it is set anew for the next call.
        size = sizeof from;
    }
}

void UdpProxy::readTarget() {
    std::vector<std::uint8_t> buffer(kLargestDatagram);
    for (const auto& [fd, caller] : callerOf_) {
        ssize_t got;
        while ((got = ::recv(fd, buffer.data(), buffer.size(), 0)) >= 0) {
            ++counts_.toCallerDatagrams;
            counts_.toCallerBytes += got;
            // Sent from the listening socket, so the reply comes from the address the caller wrote
            // to.
            pass(listen_, caller, buffer.data(), static_cast<std::size_t>(got), toCaller);
        }
    }
}

void UdpProxy::pass(int socket, const sockaddr_in& to, const std::uint8_t* data, std::size_t size,
                    const Impairment& how) {
    std::uniform_real_distribution<double> chance(0, 1);
    if (how.blocked || chance(random_) < how.loss) {
        ++counts_.dropped;
        return;
    }
    const int copies = chance(random_) < how.duplicate ? 2 : 1;
    counts_.duplicated += copies - 1;
    for (int i = 0; i < copies; ++i) {
        std::int64_t delayUs = 1000LL * how.delayMs;
        if (how.jitterMs > 0)
            delayUs += std::uniform_int_distribution<std::int64_t>(0, 1000LL * how.jitterMs)(random_);
        // With a delay of 50 and a jitter of 10 ms, a held-back copy leaves after 115 to 125 ms
        // instead of 50 to 60, behind datagrams read shortly after it. The extra 5 keeps this
        // working when both are 0.
        if (chance(random_) < how.reorder) delayUs += 1000LL * (how.delayMs + how.jitterMs + 5);
        due_.emplace(nowUs() + delayUs, Due{socket, to, std::vector<std::uint8_t>(data, data + size)});
        ++counts_.forwarded;
    }
    // Reached only by datagrams that were not dropped. The junk is due at once and so may overtake
    // the genuine one.
    if (chance(random_) >= how.garbage) return;
    std::vector<std::uint8_t> junk(std::uniform_int_distribution<std::size_t>(1, kLongestGarbage)(random_));
    for (auto& b : junk) b = static_cast<std::uint8_t>(random_());
    due_.emplace(nowUs(), Due{socket, to, std::move(junk)});
    ++counts_.garbage;
}

void UdpProxy::sendDue() {
    const std::int64_t now = nowUs();
    while (!due_.empty() && due_.begin()->first <= now) {
        // A reference into the queue, valid only until the erase below.
        const Due& d = due_.begin()->second;
        ::sendto(d.socket, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to),
                 sizeof d.to);
        due_.erase(due_.begin());
    }
}

int UdpProxy::upstreamFor(const sockaddr_in& caller) {
    const auto found = upstream_.find(keyOf(caller));
    if (found != upstream_.end()) return found->second;
    const int fd = boundSocket(0);
    // The caller's datagram is then not passed on, and its next one tries again, as neither map
    // was touched.
    if (fd < 0) return -1;
    upstream_[keyOf(caller)] = fd;
    callerOf_[fd] = caller;
    return fd;
}

std::int64_t UdpProxy::nowUs() const {
    using namespace std::chrono;
    // The steady clock never runs backwards, so queued due times stay comparable.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace proxy
