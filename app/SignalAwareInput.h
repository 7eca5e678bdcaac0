#pragma once

#include <array>
#include <streambuf>

namespace eng {

// A file descriptor (standard input) read as a stream that ends at end of input or as soon as a
// stop signal has come, even while it waits for the next byte: a signal between the check and
// the read would otherwise be missed and the wait would last until the next line.
class SignalAwareInput : public std::streambuf {
public:
    explicit SignalAwareInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;

private:
    // Waits until the descriptor can be read; false once a stop signal has come.
    bool waitForInput() const;

    int fd_;
    std::array<char, 4096> buffer_{};
};

}  // namespace eng
