/*
 * Turns JSON values into field values, or into a failure that says what was expected. Numbers go
 * through intFrom and floatFrom, which check the range before they narrow, and vectors and colours
 * build on these through loadNumbers. Assets are fetched from the store at once, while object
 * links are queued in the LoadContext and run after the file's objects exist.
 */
#include "engine/assets/FieldCodec.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/Quoted.h"

namespace eng {

std::string jsonTypeName(const nlohmann::json& value) {
    // Integers count as numbers too, so they must be asked for first.
    if (value.is_number_integer()) return "an integer";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a flag";
    if (value.is_string()) return "a text";
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    return "null";
}

std::string expected(const char* what, const nlohmann::json& value) {
    return std::string("expected ") + what + ", found " + jsonTypeName(value);
}

namespace {

// An object path from a file: whole as any real one, cut short as one of megabytes.
constexpr size_t kLongestQuotedPath = 200;

// The number as a person would write it (1e+39, 10000000000, 0.5).
std::string shownNumber(const nlohmann::json& v) { return v.dump(); }

std::string shownBound(double bound) {
    char text[32];
    // Ten digits keep the bounds plain: a million prints as 1000000, where the default six digits
    // would give 1e+06.
    std::snprintf(text, sizeof text, "%.10g", bound);
    return text;
}

}  // namespace

Result<int> intFrom(const nlohmann::json& v) {
    // Goes by how the number is written: 3 passes, 3.0 is stored as a floating one and fails.
    if (!v.is_number_integer()) return Failure{expected("an integer", v)};
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as a signed
    // 64-bit number would turn into -1 and pass. 2147483647 fits, 2147483648 does not.
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <=
                                                   static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                             : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                   v.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return Failure{shownNumber(v) + " is beyond the integer range (-2147483648 to 2147483647)"};
    return v.get<int>();
}

Result<float> floatFrom(const nlohmann::json& v) {
    if (!v.is_number()) return Failure{expected("a number", v)};
    const double d = v.get<double>();
    // Tested as a double, before the cast: 1e39 is finite here but has no float. The limit itself
    // is accepted.
    if (!std::isfinite(d) || std::fabs(d) > kLargestNumber)
        return Failure{shownNumber(v) + " is out of range (at most " + shownBound(kLargestNumber) +
                       " either way)"};
    return static_cast<float>(d);
}

Result<void> checkRange(const nlohmann::json& v, FieldRange range) {
    if (!v.is_number()) return {};
    const double d = v.get<double>();
    // Both ends belong to the range.
    if (d >= range.least && d <= range.most) return {};
    return Failure{"must be from " + shownBound(range.least) + " to " + shownBound(range.most) + ", found " +
                   shownNumber(v)};
}

namespace {

// `out` needs room for `maximum` numbers. Slots past the end of a shorter list keep what they
// held, and a failure midway leaves the earlier ones overwritten, so callers pass a copy of the
// field.
Result<void> loadNumbers(const nlohmann::json& v, size_t minimum, size_t maximum, float* out) {
    if (!v.is_array() || v.size() < minimum || v.size() > maximum)
        return Failure{"expected a list of " + std::to_string(minimum) +
                       (minimum == maximum ? "" : " to " + std::to_string(maximum)) + " numbers"};
    for (size_t i = 0; i < v.size(); ++i) {
        const Result<float> number = floatFrom(v[i]);
        if (!number) return Failure{"element " + std::to_string(i) + ": " + number.error()};
        out[i] = number.value();
    }
    return {};
}

}  // namespace

Result<void> FieldCodec<Vec2>::load(Vec2& f, const nlohmann::json& v, LoadContext&) {
    float n[2] = {f.x, f.y};
    Result<void> loaded = loadNumbers(v, 2, 2, n);
    if (loaded) f = {n[0], n[1]};
    return loaded;
}

Result<void> FieldCodec<Vec3>::load(Vec3& f, const nlohmann::json& v, LoadContext&) {
    // Starts from the field's own values, so [5, 6] sets x and y and keeps z.
    float n[3] = {f.x, f.y, f.z};
    Result<void> loaded = loadNumbers(v, 2, 3, n);
    if (loaded) f = {n[0], n[1], n[2]};
    return loaded;
}

Result<void> FieldCodec<Color>::load(Color& f, const nlohmann::json& v, LoadContext&) {
    // Alpha starts at 1 and not at the field's own value: [255, 0, 0] is opaque red whatever the
    // colour was before.
    float n[4] = {f.r, f.g, f.b, 1};
    if (Result<void> loaded = loadNumbers(v, 3, 4, n); !loaded) return loaded;
    for (int i = 0; i < 3; ++i)
        if (n[i] < 0 || n[i] > 255) return Failure{"colour channels are 0..255"};
    if (n[3] < 0 || n[3] > 1) return Failure{"alpha is 0..1"};
    f = {n[0], n[1], n[2], n[3]};
    return {};
}

namespace {

// An asset path (or null, for none) fetched from the store.
template <class Asset>
Result<void> loadAsset(Asset& f, const nlohmann::json& v, const char* what,
                       Result<Asset> (AssetStore::*fetch)(const std::string&), AssetStore& assets) {
    if (v.is_null()) {
        f.reset();
        return {};
    }
    if (!v.is_string()) return Failure{expected(what, v)};
    const Result<Asset> found = (assets.*fetch)(v.get<std::string>());
    // The field is changed only after a successful fetch.
    if (!found) return Failure{found.error()};
    f = found.value();
    return {};
}

}  // namespace

Result<void> FieldCodec<Sprite>::load(Sprite& f, const nlohmann::json& v, LoadContext& ctx) {
    return loadAsset(f, v, "a sprite path", &AssetStore::sprite, ctx.assets);
}

Result<void> FieldCodec<AudioClip>::load(AudioClip& f, const nlohmann::json& v, LoadContext& ctx) {
    return loadAsset(f, v, "a clip path", &AssetStore::clip, ctx.assets);
}

Result<void> loadObjectLink(const nlohmann::json& v, LoadContext& ctx,
                            std::function<Result<void>(SceneObject*)> assign) {
    // Null needs no look-up, so it is assigned at once and not queued.
    if (v.is_null()) return assign(nullptr);
    if (!v.is_string()) return Failure{expected("an object path", v)};
    const std::string path = v.get<std::string>();
    // Taken now, because the context will have moved on to other fields by the time the link runs.
    const std::string where = ctx.where();
    // The link holds the address of ctx, so ctx must stay in place until the links have run. The
    // same goes for whatever `assign` writes to.
    ctx.links.push_back([assign = std::move(assign), path, where, &ctx]() -> Result<void> {
        SceneObject* o = ctx.resolve(path);
        if (!o)
            return Failure{where + ": path " + inQuotes(path, '\'', kLongestQuotedPath) + " leads nowhere"};
        const Result<void> assigned = assign(o);
        if (!assigned) return Failure{where + ": " + assigned.error()};
        return {};
    });
    return {};
}

nlohmann::json objectPathOrNull(const SceneObject* object) {
    return object ? nlohmann::json(object->path()) : nlohmann::json(nullptr);
}

}  // namespace eng
