#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace eng {

// The arguments of one driver request. Each accessor checks presence and type; the first problem
// is kept as the request's error and later reads return neutral values, so that a handler reads
// all it needs and then asks `failed()` once.
class DriverRequest {
public:
    using Json = nlohmann::json;

    // One request moves the game by an hour of game time at the most: more is a mistake, and
    // would keep the driver from its next request for minutes.
    static constexpr double kMostSeconds = 3600;
    static constexpr long long kMostFrames = 216000;  // an hour of frames of 1/60 s

    explicit DriverRequest(const Json& body) : body_(body) {}

    // Required arguments.
    std::string text(const char* key);
    bool flag(const char* key);
    double seconds(const char* key);                   // a number from 0 to kMostSeconds
    long long count(const char* key, long long most);  // an integer from 0 to `most`
    Json value(const char* key);                       // anything, null included

    // Optional arguments: empty when absent, an error when present with the wrong type.
    std::optional<bool> optionalFlag(const char* key);
    std::optional<double> optionalSeconds(const char* key);

    bool has(const char* key) const { return body_.contains(key); }

    void fail(std::string error);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const Json* argument(const char* key);
    void wrongType(const char* key, const char* what, const Json& found);
    void outOfRange(const char* key, const std::string& problem);

    const Json& body_;
    std::string error_;
};

}  // namespace eng
