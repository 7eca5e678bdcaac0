/*
 * Runs a real host session and a real joiner session against each other for the tests built on it.
 * startHost comes first, because it also creates the proxy whose port startJoiner connects to.
 * After that frame and runUntil drive everything: a frame polls the sessions that exist, appends
 * their events to one list per side, and pumps the proxy for the rest of its time. The lists grow
 * until a test clears them.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/net/EnetSession.h"
#include "tests/net/proxy/UdpProxy.h"

// A host and a joiner over ENet on 127.0.0.1, the joiner reaching the host through the tests' UDP
// proxy; real time, frames of 16 ms, the proxy pumped every millisecond in between.
class EnetLink : public ::testing::Test {
protected:
    static constexpr int kFrameMs = 16;

    // The short times fit the tests' frame limits: 1500 ms is about 94 frames and 6000 ms is 375.
    static eng::net::NetOptions quickOptions() {
        eng::net::NetOptions options;
        options.cost = eng::net::PairingCost::cheapest();
        options.bindAddress = "127.0.0.1";
        options.timing.lostAfterMs = 1500;
        options.timing.rejoinWindowMs = 6000;
        return options;
    }

    void startHost(const std::string& code = "424242", eng::net::Hello hello = {"build", "Host", 1}) {
        auto hosted = eng::net::hostSession(0, code, hello, time_, options_);
        ASSERT_TRUE(hosted) << hosted.error();
        host_ = std::move(hosted.value().session);
        // The host was opened on port 0, so the proxy takes the port it really got. A second
        // startHost replaces the proxy, so impairments have to be set after this call.
        proxy_.emplace(0, hosted.value().port, 99);
        ASSERT_TRUE(proxy_->ok());
    }

    void startJoiner(const std::string& code = "424242", eng::net::Hello hello = {"build", "Joiner", 2}) {
        auto joined = eng::net::joinSession("127.0.0.1", proxy_->port(), code, hello, time_, options_);
        ASSERT_TRUE(joined) << joined.error();
        joiner_ = std::move(joined.value());
    }

    // Frames until `done` holds or `limit` frames passed; true if it held.
    bool runUntil(const std::function<bool()>& done, int limit, const std::function<void()>& each = {}) {
        // The condition is checked before each frame and once more after the last, so an event
        // that arrives in the final frame still counts.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(each);
        }
        return done();
    }

    void frame(const std::function<void()>& each = {}) {
        // Runs before the polls, so inputs sent here are handed over before this frame's poll.
        if (each) each();
        if (host_) keep(host_->poll(), hostEvents_);
        if (joiner_) keep(joiner_->poll(), joinerEvents_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameMs);
        // Needs the proxy, hence startHost. The sleeps are far shorter than a frame, so datagrams
        // are forwarded during it and not only at its end.
        while (std::chrono::steady_clock::now() < end) {
            proxy_->pump();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    bool paired() const {
        return host_ && joiner_ && host_->state() == eng::net::SessionState::Paired &&
               joiner_->state() == eng::net::SessionState::Paired;
    }

    // The pointer goes into the list itself: the next frame that adds events, or a clear, can
    // leave it dangling.
    static const eng::net::Event* first(const std::vector<eng::net::Event>& events,
                                        eng::net::EventKind kind) {
        for (const auto& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    eng::net::SteadyTime time_;
    eng::net::NetOptions options_ = quickOptions();
    std::unique_ptr<eng::net::Session> host_;
    std::unique_ptr<eng::net::Session> joiner_;
    std::optional<proxy::UdpProxy> proxy_;
    std::vector<eng::net::Event> hostEvents_;
    std::vector<eng::net::Event> joinerEvents_;

private:
    static void keep(std::vector<eng::net::Event> events, std::vector<eng::net::Event>& into) {
        for (auto& e : events) into.push_back(std::move(e));
    }
};
