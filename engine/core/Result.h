#pragma once

#include <string>
#include <utility>

namespace eng {

// Why an operation failed; turns into the failure of any Result (`return Failure{"..."};`).
struct Failure {
    std::string error;
};

// A value or the message that says why there is none. Result<void> is the same for operations
// that give nothing back: success, or the message.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)), ok_(true) {}
    Result(Failure failure) : error_(std::move(failure.error)) {}
    static Result failure(std::string error) { return Failure{std::move(error)}; }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const T& value() const { return value_; }
    T& value() { return value_; }
    const std::string& error() const { return error_; }

private:
    T value_{};
    std::string error_;
    bool ok_ = false;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.error)), ok_(false) {}
    static Result failure(std::string error) { return Failure{std::move(error)}; }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool ok_ = true;
};

}  // namespace eng
