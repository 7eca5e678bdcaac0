#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>

#include "engine/core/Worker.h"
#include "engine/signin/SignIn.h"

namespace eng {

// A simulated account service behind the sign-in interface. A sign-in completes after a latency,
// fails when the network is down at that moment or when told to fail, and every answer is
// delivered on the service's own thread. Its clock is the game clock, handed over by the main loop
// once a frame with the network's state; the thread then answers what has come due while the main
// loop waits, so a run replays the same.
class SimulatedSignIn : public SignInProvider {
public:
    static constexpr const char* kNoNetworkText = "No network: the account service cannot be reached.";

    struct Settings {
        double latency = 1.2;
        bool fail = false;
        std::string failureText = "The account service refused the sign-in.";
    };

    SimulatedSignIn() = default;
    ~SimulatedSignIn() override = default;
    SimulatedSignIn(const SimulatedSignIn&) = delete;
    SimulatedSignIn& operator=(const SimulatedSignIn&) = delete;

    void signIn(SignInKind kind, SignInCallback done) override;

    Settings settings() const;
    // A bad latency (negative or not finite) is refused with the reason; nothing changes then.
    Result<Settings> setSettings(const Settings& settings);
    // Sign-ins asked for and not yet answered.
    int pending() const;

    // Moves the service's clock to `now` and waits until its thread has answered what is due.
    // Whether the network is reachable is asked only when something is due.
    void advanceTo(double now, const std::function<bool()>& networkReachable);

private:
    struct Request {
        SignInKind kind;
        SignInCallback done;
        double due = 0;
        int account = 0;
    };

    // Takes the requests due at the clock handed over last; the lock is held.
    std::deque<Request> takeDue();
    void noteEarliestDue();  // the lock is held, after `requests_` changed
    static SignInOutcome outcomeOf(const Request& request, bool networkReachable, const Settings& settings);

    mutable std::mutex mutex_;
    std::deque<Request> requests_;
    Settings settings_;
    // Written by the main loop alone (in advanceTo); atomic so that frames with nothing due take
    // no lock.
    std::atomic<double> now_{0};
    // The earliest due time among `requests_` (infinity without any), kept under the lock.
    std::atomic<double> earliestDue_{std::numeric_limits<double>::infinity()};
    int nextAccount_ = 1;
    // Declared last: it stops, running what it holds, before the rest goes.
    Worker worker_;
};

}  // namespace eng
