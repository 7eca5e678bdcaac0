/*
 * Turns the keys of a JSON request into checked C++ values. Each typed read goes through
 * argument(), which finds the key, then checks type and range itself and reports through
 * wrongType() or outOfRange() to fail(). The error text is the only state that changes, and once
 * it is set argument() finds nothing more. A neutral result such as 0 or false therefore means
 * something only after failed() has been asked.
 */
#include "app/DriverRequest.h"

#include <climits>
#include <cmath>

#include "engine/assets/FieldCodec.h"

namespace eng {

// Handlers report their own problems here too. The text must not be empty, since failed() tells a
// failure by the text alone.
void DriverRequest::fail(std::string error) {
    if (error_.empty()) error_ = std::move(error);
}

// The pointer leads into the request's body, not to a copy, and is good only while that body
// lives. A body that is not a JSON object has no keys, so every key counts as missing.
const DriverRequest::Json* DriverRequest::argument(const char* key) {
    if (failed()) return nullptr;
    const auto it = body_.find(key);
    if (it == body_.end()) {
        fail(std::string("missing \"") + key + "\"");
        return nullptr;
    }
    return &*it;
}

void DriverRequest::wrongType(const char* key, const char* what, const Json& found) {
    fail(std::string("\"") + key + "\": " + expected(what, found));
}

void DriverRequest::outOfRange(const char* key, const std::string& problem) {
    fail(std::string("\"") + key + "\" " + problem);
}

std::string DriverRequest::text(const char* key) {
    const Json* v = argument(key);
    if (!v) return {};
    if (!v->is_string()) {
        wrongType(key, "a text", *v);
        return {};
    }
    return v->get<std::string>();
}

bool DriverRequest::flag(const char* key) {
    const Json* v = argument(key);
    if (!v) return false;
    if (!v->is_boolean()) {
        wrongType(key, "true or false", *v);
        return false;
    }
    return v->get<bool>();
}

double DriverRequest::seconds(const char* key) {
    const Json* v = argument(key);
    if (!v) return 0;
    if (!v->is_number()) {
        wrongType(key, "a number", *v);
        return 0;
    }
    const double s = v->get<double>();
    // The finite test is needed for NaN, which compares false with both limits and would pass
    // them.
    if (!std::isfinite(s) || s < 0) {
        outOfRange(key, "must not be negative");
        return 0;
    }
    // The limit itself is allowed: 3600 passes and 3600.5 does not. The cast makes the message say
    // 3600 and not 3600.000000.
    if (s > kMostSeconds) {
        outOfRange(key, "is too large (at most " + std::to_string(static_cast<int>(kMostSeconds)) +
                            ", an hour of game time)");
        return 0;
    }
    return s;
}

long long DriverRequest::count(const char* key, long long most) {
    const Json* v = argument(key);
    if (!v) return 0;
    // A number written 2.0 is held as floating point and refused here, though seconds() takes it.
    if (!v->is_number_integer()) {
        wrongType(key, "an integer", *v);
        return 0;
    }
    const std::string tooLarge = "is too large (at most " + std::to_string(most) + ")";
    // Compared as unsigned before the signed read below: 9223372036854775808 would turn negative
    // there and get the wrong message. `most` must not be negative, or the cast makes it a huge
    // limit.
    if (v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(most)) {
        outOfRange(key, tooLarge);
        return 0;
    }
    const long long n = v->get<long long>();
    if (n < 0) {
        outOfRange(key, "must not be negative");
        return 0;
    }
    if (n > most) {
        outOfRange(key, tooLarge);
        return 0;
    }
    return n;
}

// A null in the request and a failed read both come back as null; failed() tells them apart.
DriverRequest::Json DriverRequest::value(const char* key) {
    const Json* v = argument(key);
    return v ? *v : Json();
}

// Empty means absent or failed, and an earlier error empties even a good key, so check failed()
// before taking it as absent.
std::optional<bool> DriverRequest::optionalFlag(const char* key) {
    if (!has(key)) return std::nullopt;
    const bool f = flag(key);
    return failed() ? std::nullopt : std::optional<bool>(f);
}

std::optional<double> DriverRequest::optionalSeconds(const char* key) {
    if (!has(key)) return std::nullopt;
    const double s = seconds(key);
    return failed() ? std::nullopt : std::optional<double>(s);
}

}  // namespace eng
