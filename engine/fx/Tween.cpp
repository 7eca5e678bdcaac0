/*
 * Loads animation clips from JSON, writes them back and evaluates their tweens. Loading descends
 * from the codec through clip and tween to single values, and each level puts its key, index or
 * clip name before the error from below, so a message reads as a path to the bad value. The name
 * tables serve both directions. At play time a tween clamps its progress, eases it and
 * interpolates between its end points.
 */
#include "engine/fx/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quoted.h"

namespace eng {

namespace {

// Weight of the squared term in both back eases. The cubic term weighs exactly 1 more, which keeps
// the curves starting at 0 and ending at 1.
constexpr float kBack = 1.70158f;

// Each enum value needs a row in its table: without one, nameOf() writes an empty name that
// lookUp() refuses on loading.
const std::pair<const char*, TweenProperty> kProperties[] = {
    {"scale", TweenProperty::Scale}, {"position", TweenProperty::Position}, {"alpha", TweenProperty::Alpha}};
const std::pair<const char*, Ease> kEases[] = {{"linear", Ease::Linear}, {"outQuad", Ease::OutQuad},
                                               {"inQuad", Ease::InQuad}, {"outBack", Ease::OutBack},
                                               {"inBack", Ease::InBack}, {"pingpong", Ease::PingPong}};

template <class E, size_t N>
const char* nameOf(const std::pair<const char*, E> (&table)[N], E value) {
    for (const auto& [name, v] : table)
        if (v == value) return name;
    return "";
}

template <class E, size_t N>
Result<void> lookUp(const std::pair<const char*, E> (&table)[N], const nlohmann::json& v, E& out) {
    if (!v.is_string()) return Failure{expected("a name", v)};
    for (const auto& [name, value] : table)
        if (v.get<std::string>() == name) {
            out = value;
            return {};
        }
    std::string names;
    for (const auto& [name, value] : table) names += (names.empty() ? "" : ", ") + std::string(name);
    return Failure{"unknown name " + inQuotes(v.get<std::string>()) + " (" + names + ")"};
}

// End points are range-checked as positions are: a scale of 1e300 would reach the drawing as an
// infinity, and its size as a float-to-int cast out of range.
Result<void> loadValue(const nlohmann::json& v, Vec2& out) {
    // A single number fills both axes, so 1.5 loads as (1.5, 1.5); an alpha tween uses just x.
    const bool pair = v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
    if (!v.is_number() && !pair) return Failure{expected("a number or [x, y]", v)};
    const Result<float> x = floatFrom(pair ? v[0] : v);
    if (!x) return Failure{x.error()};
    const Result<float> y = floatFrom(pair ? v[1] : v);
    if (!y) return Failure{y.error()};
    out = {x.value(), y.value()};
    return {};
}

Result<void> loadSeconds(const nlohmann::json& v, double& out) {
    // The type test comes first because get<double>() throws on a value such as a string.
    if (!v.is_number() || v.get<double>() < 0) return Failure{expected("seconds (a number, 0 or more)", v)};
    out = v.get<double>();
    return {};
}

Result<void> loadTween(const nlohmann::json& v, Tween& t) {
    if (!v.is_object()) return Failure{expected("an object", v)};
    for (const auto& [key, value] : v.items()) {
        Result<void> loaded;
        if (key == "property")
            loaded = lookUp(kProperties, value, t.property);
        else if (key == "from")
            loaded = loadValue(value, t.from);
        else if (key == "to")
            loaded = loadValue(value, t.to);
        else if (key == "duration")
            loaded = loadSeconds(value, t.duration);
        else if (key == "delay")
            loaded = loadSeconds(value, t.delay);
        else if (key == "ease")
            loaded = lookUp(kEases, value, t.ease);
        else
            loaded = Failure{"unknown key"};
        if (!loaded) return Failure{key + ": " + loaded.error()};
    }
    // Checked after the loop, so a bad or unknown key is reported before a missing one. Without
    // "delay" or "ease" the tween keeps its defaults.
    for (const char* required : {"property", "from", "to", "duration"})
        if (!v.contains(required)) return Failure{std::string("missing \"") + required + "\""};
    return {};
}

Result<void> loadClip(const nlohmann::json& v, AnimationClip& clip) {
    if (!v.is_object()) return Failure{expected("an object", v)};
    for (const auto& [key, value] : v.items()) {
        if (key == "loop") {
            if (!value.is_boolean()) return Failure{"loop: " + expected("true or false", value)};
            clip.loop = value.get<bool>();
        } else if (key != "tweens") {
            return Failure{key + ": unknown key"};
        }
    }
    // A clip without "tweens" loads as an empty one, while an explicit null is an error.
    const nlohmann::json tweens = v.value("tweens", nlohmann::json::array());
    if (!tweens.is_array()) return Failure{"tweens: " + expected("a list", tweens)};
    clip.tweens.assign(tweens.size(), Tween{});
    for (size_t i = 0; i < tweens.size(); ++i)
        if (const Result<void> loaded = loadTween(tweens[i], clip.tweens[i]); !loaded)
            return Failure{"tweens: element " + std::to_string(i) + ": " + loaded.error()};
    return {};
}

nlohmann::json valueJson(Vec2 v) { return {v.x, v.y}; }

}  // namespace

float ease(Ease kind, float t) {
    switch (kind) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::OutBack: {
            // Overshoots the end before settling on it: t = 0.58 gives about 1.10.
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InBack:
            // Dips below the start first: t = 0.42 gives about -0.10, so values can leave the
            // range between the end points.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::PingPong:
            // Reaches 1 at t = 0.5 and is back at 0 at t = 1, so the tween finishes on `from`.
            return 1 - std::fabs(2 * t - 1);
    }
    return t;
}

Vec2 Tween::valueAt(double elapsed) const {
    // A tween without duration jumps from `from` to `to` at its delay, which also avoids dividing
    // by 0. Otherwise, with delay 0.5 and duration 2, elapsed 1.5 gives 0.5. Times before the
    // delay come out negative and clamp to 0, which holds `from`.
    const double raw = duration <= 0 ? (elapsed >= delay ? 1 : 0) : (elapsed - delay) / duration;
    const float p = eng::ease(ease, static_cast<float>(std::clamp(raw, 0.0, 1.0)));
    return {from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p};
}

// The latest end among the tweens, or 0 for an empty clip, which Animator then finishes at its
// next update even if it loops.
double AnimationClip::length() const {
    double length = 0;
    for (const Tween& t : tweens) length = std::max(length, t.end());
    return length;
}

Result<void> FieldCodec<AnimationClips>::load(AnimationClips& f, const nlohmann::json& v, LoadContext&) {
    if (!v.is_object()) return Failure{expected("an object of clips", v)};
    // Filled on the side and moved into the field once every clip has loaded, so a failure leaves
    // the old clips untouched.
    AnimationClips clips;
    for (const auto& [name, clip] : v.items())
        if (const Result<void> loaded = loadClip(clip, clips[name]); !loaded)
            return Failure{"clip '" + name + "': " + loaded.error()};
    f = std::move(clips);
    return {};
}

// Writes all keys, defaults included, and end points as pairs, in the form load() accepts.
nlohmann::json FieldCodec<AnimationClips>::read(const AnimationClips& f) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, clip] : f) {
        nlohmann::json tweens = nlohmann::json::array();
        for (const Tween& t : clip.tweens)
            tweens.push_back({{"property", nameOf(kProperties, t.property)},
                              {"from", valueJson(t.from)},
                              {"to", valueJson(t.to)},
                              {"duration", t.duration},
                              {"delay", t.delay},
                              {"ease", nameOf(kEases, t.ease)}});
        out[name] = {{"tweens", tweens}, {"loop", clip.loop}};
    }
    return out;
}

}  // namespace eng
