// Discovery on the loopback address: a host's announcements reach a listener, which forgets
// games it no longer hears and throws away what is not an announcement.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/net/Discovery.h"

using namespace eng::net;

namespace {

// Fixture with one listener on loopback and a clock that moves only when a test advances it.
// Announcers and raw datagrams are both aimed at the listener's port, so SetUp must have succeeded
// first.
class DiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port; the tests read the real one from
        // listener_->port().
        auto listener = GameListener::make(time_, 0, "127.0.0.1");
        ASSERT_TRUE(listener) << listener.error();
        listener_ = std::move(listener.value());
    }

    // Reports a failure with EXPECT and returns null, because ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<Announcer> announcer(const std::string& name, int avatar, std::uint16_t gamePort) {
        auto made = Announcer::make(name, avatar, gamePort, time_, "127.0.0.1", listener_->port());
        EXPECT_TRUE(made) << made.error();
        return made ? std::move(made.value()) : nullptr;
    }

    // Loopback datagrams arrive at once, but not within the same instant: a few tries.
    std::vector<GameFound> listenUntil(std::size_t count) {
        std::vector<GameFound> found;
        // Gives up after 200 polls and returns the last result, even if it is too short, so the
        // caller has to check the size itself.
        for (int i = 0; i < 200 && (found = listener_->poll()).size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return found;
    }

    // Goes round Announcer, so that a test can send bytes no announcer would produce.
    void sendRaw(const std::vector<std::uint8_t>& bytes) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(listener_->port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ::close(fd);
    }

    // Declared before the listener that reads it, so it is destroyed after it.
    ManualTime time_;
    std::unique_ptr<GameListener> listener_;
};

TEST_F(DiscoveryTest, AnAnnouncedGameIsFoundWithItsPlayerAndForgottenWhenItFallsSilent) {
    auto ann = announcer("Ana", 4, 47815);
    ann->poll();
    const auto found = listenUntil(1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address, "127.0.0.1");
    EXPECT_EQ(found[0].port, 47815);
    EXPECT_EQ(found[0].name, "Ana");
    EXPECT_EQ(found[0].avatar, 4);
    // The manual clock lands exactly on the limit, and at that age the game must already be gone.
    time_.advance(GameListener::kForgetAfterMs);
    EXPECT_TRUE(listener_->poll().empty());
}

TEST_F(DiscoveryTest, AnAnnouncerSpeaksOnceASecond) {
    auto ann = announcer("Bo", 1, 5000);
    for (int i = 0; i < 10; ++i) ann->poll();
    listenUntil(1);
    time_.advance(GameListener::kForgetAfterMs - 1);
    ann->poll();  // more than a second later: heard again, so not forgotten
    listenUntil(1);
    // The first announcement is now kForgetAfterMs + 1 old and would be forgotten; only the
    // second, 2 ms old, keeps the game listed.
    time_.advance(2);
    EXPECT_EQ(listenUntil(1).size(), 1u);
}

TEST_F(DiscoveryTest, WhatIsNotAnAnnouncementIsCountedAndIgnored) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> good = encodeAnnouncement("Cy", 2, 4000);
    // Returns a changed copy, so a case differs from the good announcement only in the bytes it
    // names.
    const auto with = [&](std::size_t at, std::uint8_t value) {
        auto copy = good;
        copy[at] = value;
        return copy;
    };
    const Case cases[] = {
        {"empty", {}},
        {"another magic", with(0, 'X')},
        {"another version", with(4, 9)},
        {"port 0",
         [&] {
             // The port takes bytes 5 and 6. For 4000 these are 15 and 160 in some order, so both
             // must be cleared to get 0.
             auto b = with(5, 0);
             b[6] = 0;
             return b;
         }()},
        {"name longer than said", with(9, 3)},
        {"control character in the name", with(10, '\t')},
        {"bytes after",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
    };
    for (const auto& c : cases) sendRaw(c.bytes);
    // Sent after the seven bad datagrams: once this one has been found, those should have been
    // read and counted too.
    sendRaw(good);
    const auto found = listenUntil(1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Cy");
    EXPECT_EQ(listener_->malformed(), static_cast<long long>(std::size(cases)));
}

TEST_F(DiscoveryTest, TheListStaysBoundedHoweverManyAnnounce) {
    std::vector<GameFound> found;
    for (std::uint16_t port = 1; port <= GameListener::kMostGames + 8; ++port) {
        sendRaw(encodeAnnouncement("Host", 0, port));
        // Waits until the newest port heads the list before sending the next one, so no
        // announcement is still on its way when the clock moves.
        for (int i = 0; i < 200 && ((found = listener_->poll()).empty() || found.front().port != port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Gives each game its own time of arrival, so which one is the latest is never a tie.
        time_.advance(1);
    }
    ASSERT_EQ(found.size(), GameListener::kMostGames);
    EXPECT_EQ(found.front().port, GameListener::kMostGames + 8) << "the latest first";
}

}  // namespace
