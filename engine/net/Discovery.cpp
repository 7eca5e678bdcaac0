/*
 * Finds games on the local network over non-blocking IPv4 UDP sockets, with all work done inside
 * the two poll methods. An announcer encodes its datagram once, when made, and sends the same
 * bytes again at each interval. A listener drains its socket, decodes what came, and keeps the
 * games by sender address and game port until they fall silent. Both factories parse the address
 * before they open a socket, and the finished object owns the descriptor and closes it. Each
 * object keeps a reference to its TimeSource, which must outlive it.
 */
#include "engine/net/Discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "engine/net/Wire.h"

namespace eng::net {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'L', 'S', 'G', 'A'};
constexpr std::uint8_t kAnnouncementVersion = 1;
// Magic, version, port, avatar, name length, then the longest name; the two-byte fields go low
// byte first.
constexpr std::size_t kLongestAnnouncement = 4 + 1 + 2 + 2 + 1 + Hello::kLongestName;

// The result is in network byte order, ready for sockaddr_in. An empty text gives INADDR_ANY, and
// a host name fails because inet_pton takes dotted numbers only.
Result<std::uint32_t> ipv4(const std::string& text) {
    in_addr address{};
    if (text.empty()) return std::uint32_t{INADDR_ANY};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1)
        return Failure{"discovery: \"" + text + "\" is not an IPv4 address"};
    return address.s_addr;
}

// The address comes in network order already and the port in host order, so only the port is
// converted.
sockaddr_in socketAddress(std::uint32_t address, std::uint16_t port) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = address;
    out.sin_port = htons(port);
    return out;
}

// Non-blocking, because the listener reads until nothing is left and would otherwise hang there.
int udpSocket() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

}  // namespace

// Port 47816 (0xBAC8) goes out as C8 BA. Only the low 16 bits of the avatar travel, so 65537 would
// arrive as 1.
std::vector<std::uint8_t> encodeAnnouncement(const std::string& name, int avatar, std::uint16_t port) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kAnnouncementVersion);
    out.push_back(static_cast<std::uint8_t>(port));
    out.push_back(static_cast<std::uint8_t>(port >> 8));
    out.push_back(static_cast<std::uint8_t>(avatar));
    out.push_back(static_cast<std::uint8_t>(avatar >> 8));
    const std::size_t size = std::min(name.size(), Hello::kLongestName);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

Result<GameFound> decodeAnnouncement(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kFixed = 4 + 1 + 2 + 2 + 1;
    // The size test must come first: it keeps the comparison and the reads up to data[9] inside
    // the datagram.
    if (size < kFixed || !std::equal(kMagic.begin(), kMagic.end(), data))
        return Failure{"announcement: not one"};
    if (data[4] != kAnnouncementVersion) return Failure{"announcement: another version"};
    GameFound game;
    game.port = static_cast<std::uint16_t>(data[5] | data[6] << 8);
    game.avatar = data[7] | data[8] << 8;
    // The size must match exactly: a 5-byte name makes 15 bytes, and 14 or 16 are refused.
    if (size != kFixed + data[9] || data[9] > Hello::kLongestName || game.port == 0)
        return Failure{"announcement: malformed"};
    game.name.assign(reinterpret_cast<const char*>(data + kFixed), data[9]);
    if (!isShowableText(game.name)) return Failure{"announcement: a name the screen cannot show"};
    return game;
}

Result<std::unique_ptr<Announcer>> Announcer::make(const std::string& name, int avatar,
                                                   std::uint16_t gamePort, const TimeSource& time,
                                                   const std::string& to, std::uint16_t discoveryPort) {
    Result<std::uint32_t> address = ipv4(to);
    if (!address) return Failure{address.error()};
    const int fd = udpSocket();
    if (fd < 0) return Failure{"discovery: no socket"};
    // The system refuses to send to a broadcast address unless the socket asks for it.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    return std::unique_ptr<Announcer>(
        new Announcer(fd, encodeAnnouncement(name, avatar, gamePort), address.value(), discoveryPort, time));
}

Announcer::Announcer(int socket, std::vector<std::uint8_t> announcement, std::uint32_t to, std::uint16_t port,
                     const TimeSource& time)
    : socket_(socket), announcement_(std::move(announcement)), to_(to), port_(port), time_(time) {}

Announcer::~Announcer() { ::close(socket_); }

// The first call sends at once, whatever the clock reads. Later ones count from the last send:
// polled at 0, 990 and 1010 ms, it sends at 0 and 1010.
void Announcer::poll() {
    if (announced_ && time_.nowMs() - lastMs_ < kEveryMs) return;
    announced_ = true;
    lastMs_ = time_.nowMs();
    const sockaddr_in to = socketAddress(to_, port_);
    ::sendto(socket_, announcement_.data(), announcement_.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
}

Result<std::unique_ptr<GameListener>> GameListener::make(const TimeSource& time, std::uint16_t port,
                                                         const std::string& bind) {
    Result<std::uint32_t> address = ipv4(bind);
    if (!address) return Failure{address.error()};
    const int fd = udpSocket();
    if (fd < 0) return Failure{"discovery: no socket"};
    // Several programs on one machine may listen for the same broadcasts.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const sockaddr_in local = socketAddress(address.value(), port);
    // No object owns the socket yet, so a failure here has to close it by hand.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return Failure{"discovery: cannot listen on port " + std::to_string(port)};
    }
    // With port 0 the system picks the port, so the real one is read back for port().
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    return std::unique_ptr<GameListener>(new GameListener(fd, ntohs(bound.sin_port), time));
}

GameListener::GameListener(int socket, std::uint16_t port, const TimeSource& time)
    : socket_(socket), port_(port), time_(time) {}

GameListener::~GameListener() { ::close(socket_); }

std::vector<GameFound> GameListener::poll() {
    // One byte more than the longest announcement: a longer datagram is cut to this size, which
    // then fails the exact size check instead of passing as a whole one.
    std::array<std::uint8_t, kLongestAnnouncement + 1> buffer;
    sockaddr_in from{};
    socklen_t size = sizeof from;
    ssize_t got;
    while ((got = ::recvfrom(socket_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                             &size)) >= 0) {
        // recvfrom overwrites the size with the length it wrote, so it is set again for the next
        // call.
        size = sizeof from;
        Result<GameFound> game = decodeAnnouncement(buffer.data(), static_cast<std::size_t>(got));
        if (!game) {
            ++malformed_;
            continue;
        }
        std::array<char, INET_ADDRSTRLEN> text{};
        ::inet_ntop(AF_INET, &from.sin_addr, text.data(), text.size());
        // The address is the one the datagram came from, while the port is the game port written
        // inside it, not the sender's.
        game.value().address = text.data();
        game.value().heardMs = time_.nowMs();
        keep(std::move(game.value()));
    }
    // Runs after the reading, so a game heard again in this very call is kept.
    std::erase_if(games_,
                  [&](const auto& entry) { return time_.nowMs() - entry.second.heardMs >= kForgetAfterMs; });
    std::vector<GameFound> found;
    for (const auto& [key, game] : games_) found.push_back(game);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.heardMs > b.heardMs; });
    return found;
}

// The list stays bounded however many announce: the one heard longest ago makes room.
void GameListener::keep(GameFound game) {
    // Keyed by address and port, so two games on one machine stay apart and a repeated
    // announcement replaces its earlier entry.
    const auto key = std::make_pair(game.address, game.port);
    // Only a new game pushes another out; one already listed is refreshed even when the list is
    // full.
    if (!games_.contains(key) && games_.size() == kMostGames) {
        auto oldest = std::min_element(games_.begin(), games_.end(), [](const auto& a, const auto& b) {
            return a.second.heardMs < b.second.heardMs;
        });
        games_.erase(oldest);
    }
    games_[key] = std::move(game);
}

}  // namespace eng::net
