/*
 * Lets tests run a host and a joiner with time under their control, so results depend on the
 * number of frames and not on the machine's speed. link or pair has to come first, since host,
 * joiner and sessions read an optional that is empty until then. From there frames does the work:
 * it polls both sides, stores their events and moves the clock on.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/net/LinkedSessions.h"

// Two linked sessions on a manual clock, run a frame (16 ms) at a time, with every event each
// side saw kept for the checks.
class LinkedPair : public ::testing::Test {
protected:
    static constexpr int kFrameMs = 16;

    // Linking again destroys the earlier pair, and references taken from host or joiner with it;
    // the event lists are kept.
    void link(eng::net::LinkedOptions options = {}) { sessions_.emplace(time_, std::move(options)); }
    eng::net::Session& host() { return sessions_->host(); }
    eng::net::Session& joiner() { return sessions_->joiner(); }
    eng::net::LinkedSessions& sessions() { return *sessions_; }

    // One frame on both sides: `each` runs before the polls (the game sending its inputs).
    void frames(int count, const std::function<void()>& each = {}) {
        for (int i = 0; i < count; ++i) {
            if (each) each();
            // Both sides are polled at the same clock time, the host first; the clock moves only
            // afterwards.
            collect(host().poll(), hostEvents_);
            collect(joiner().poll(), joinerEvents_);
            time_.advance(kFrameMs);
        }
    }

    bool saw(const std::vector<eng::net::Event>& events, eng::net::EventKind kind) const {
        for (const auto& e : events)
            if (e.kind == kind) return true;
        return false;
    }
    // The pointer is good only until further events are added to that list.
    const eng::net::Event* first(const std::vector<eng::net::Event>& events, eng::net::EventKind kind) const {
        for (const auto& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    const eng::net::Event* last(const std::vector<eng::net::Event>& events, eng::net::EventKind kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    void pair(eng::net::LinkedOptions options = {}) {
        link(std::move(options));
        // Stops as soon as both are paired and gives up after 200 frames, 3200 ms on the manual
        // clock; the checks below then tell which side failed.
        for (int i = 0; i < 200 && !bothPaired(); ++i) frames(1);
        ASSERT_EQ(host().state(), eng::net::SessionState::Paired);
        ASSERT_EQ(joiner().state(), eng::net::SessionState::Paired);
    }

    bool bothPaired() {
        return host().state() == eng::net::SessionState::Paired &&
               joiner().state() == eng::net::SessionState::Paired;
    }

    // Declared before sessions_, which is built with it, so the clock is destroyed last.
    eng::net::ManualTime time_;
    std::vector<eng::net::Event> hostEvents_;
    std::vector<eng::net::Event> joinerEvents_;

private:
    static void collect(std::vector<eng::net::Event> events, std::vector<eng::net::Event>& into) {
        for (auto& e : events) into.push_back(std::move(e));
    }

    std::optional<eng::net::LinkedSessions> sessions_;
};
