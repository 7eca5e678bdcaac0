#pragma once

#include <csignal>

namespace eng {

// Turns SIGINT, SIGTERM and SIGHUP into a request to stop that every loop of the program checks,
// so that each way of ending that can run code saves the records first. A closed output pipe
// becomes a failed write (SIGPIPE is ignored) instead of the silent end of the program.
// Class-wide because a signal handler reaches nothing else.
class StopSignals {
public:
    // Once, before any loop starts; SDL is told to leave these signals alone.
    static void install();
    // The signal that asked to stop, or 0.
    static int received();
    // Readable from the moment a stop signal has come, so that a wait for input ends on it.
    static int wakeFd();
    // The exit status that reports the signal (128 + its number).
    static int exitStatus();

private:
    static void onSignal(int signal);

    static volatile std::sig_atomic_t received_;
    static int wakePipe_[2];
};

}  // namespace eng
