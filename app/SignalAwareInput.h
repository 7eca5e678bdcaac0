#pragma once

#include <array>
#include <functional>
#include <streambuf>

namespace eng {

// A file descriptor (standard input) read as a stream that ends at end of input or as soon as a
// stop signal has come, even while it waits for the next byte: a signal between the check and
// the read would otherwise be missed and the wait would last until the next line.
class SignalAwareInput : public std::streambuf {
public:
    explicit SignalAwareInput(int fd) : fd_(fd) {}
    // Called every `everyMs` while no input comes (a network session that must keep talking).
    void whileWaiting(std::function<void()> idle, int everyMs) {
        idle_ = std::move(idle);
        idleEveryMs_ = everyMs;
    }

protected:
    int_type underflow() override;

private:
    // Waits until the descriptor can be read; false once a stop signal has come.
    bool waitForInput() const;

    int fd_;
    std::function<void()> idle_;
    int idleEveryMs_ = -1;
    std::array<char, 4096> buffer_{};
};

}  // namespace eng
