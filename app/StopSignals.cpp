/*
 * Turns stop signals into a stored number and a byte in a pipe: loops check the number, and a
 * blocked poll wakes on the pipe.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace eng {

volatile std::sig_atomic_t StopSignals::received_ = 0;
int StopSignals::wakePipe_[2] = {-1, -1};

void StopSignals::install() {
    // Non-blocking, so a full pipe cannot hold up the handler.
    if (wakePipe_[0] < 0 && ::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe_[0] = wakePipe_[1] = -1;
    struct sigaction action {};
    action.sa_handler = &StopSignals::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read returns at once with EINTR
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// Async-signal-safe: one store and one write.
void StopSignals::onSignal(int signal) {
    // The first signal is kept, so a second one does not change the exit status.
    if (received_ == 0) received_ = signal;
    if (wakePipe_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &byte, 1);
    }
}

int StopSignals::received() { return received_; }

int StopSignals::wakeFd() { return wakePipe_[0]; }

// SIGINT, number 2, gives 130.
int StopSignals::exitStatus() { return 128 + received_; }

}  // namespace eng
