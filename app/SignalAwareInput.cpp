/*
 * Reads a descriptor through poll, which also watches the StopSignals pipe, so that a stop signal
 * ends the stream as end of input does. underflow() refills the buffer only after waitForInput()
 * allows it.
 */
#include "app/SignalAwareInput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "app/StopSignals.h"

namespace eng {

bool SignalAwareInput::waitForInput() const {
    for (;;) {
        if (StopSignals::received()) return false;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {StopSignals::wakeFd(), POLLIN, 0}};
        // Without an idle function the wait has no limit, so a result of 0 means that idle_ is set
        // and may be called.
        const int ready = ::poll(fds, StopSignals::wakeFd() >= 0 ? 2 : 1, idle_ ? idleEveryMs_ : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            idle_();
            continue;
        }
        if (StopSignals::received()) return false;
        return true;  // readable, closed or in error: the read tells which
    }
}

SignalAwareInput::int_type SignalAwareInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        if (!waitForInput()) return traits_type::eof();
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return traits_type::eof();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
        return traits_type::to_int_type(*gptr());
    }
}

}  // namespace eng
