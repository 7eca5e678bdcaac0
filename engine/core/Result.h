#pragma once

#include <string>
#include <utility>

namespace eng {

// A value or the message that says why there is none.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)), ok_(true) {}
    static Result failure(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const T& value() const { return value_; }
    T& value() { return value_; }
    const std::string& error() const { return error_; }

private:
    Result() = default;
    T value_{};
    std::string error_;
    bool ok_ = false;
};

}  // namespace eng
