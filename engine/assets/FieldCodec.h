#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace eng {

class ClassRegistry;

// What a field reader needs while a file is loaded: the assets, the file's own objects by path
// (once all exist) and where it is, for messages.
struct LoadContext {
    AssetStore& assets;
    const ClassRegistry& registry;
    std::string file;
    std::string objectPath;
    // The field being read: its class's name and its own, which outlive the read.
    std::string_view fieldClass, fieldName;
    // Object references are linked once every object of the file exists.
    std::vector<std::function<Result<void>()>> links;
    std::function<SceneObject*(const std::string& path)> resolve;

    std::string where() const {
        return file + ": " + objectPath + ": " + std::string(fieldClass) + "." + std::string(fieldName);
    }
};

std::string jsonTypeName(const nlohmann::json& value);
std::string expected(const char* what, const nlohmann::json& value);

// No number a game file or request needs is larger than this either way; a larger one (1e30,
// or 1e39, which a float cannot hold) would reach the renderer's casts to pixels as garbage.
constexpr double kLargestNumber = 1e6;

// An integer that an int holds, or why the value is none.
Result<int> intFrom(const nlohmann::json& v);
// A number no larger than kLargestNumber either way, or why the value is none.
Result<float> floatFrom(const nlohmann::json& v);

// The range a number field accepts beyond its type's own, as the class describes the field.
struct FieldRange {
    double least;
    double most;
};
// A number outside the range fails with both ends named; any other value is left to the codec.
Result<void> checkRange(const nlohmann::json& v, FieldRange range);

// How a field of type T is read from a scene file, shown to the driver and set by it.
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr bool settable = true;
    static Result<void> load(bool& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(bool f) { return f; }
    static Result<void> write(bool& f, const nlohmann::json& v) {
        if (!v.is_boolean()) return Failure{expected("true or false", v)};
        f = v.get<bool>();
        return {};
    }
};

template <>
struct FieldCodec<int> {
    static constexpr bool settable = true;
    static Result<void> load(int& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(int f) { return f; }
    static Result<void> write(int& f, const nlohmann::json& v) {
        const Result<int> read = intFrom(v);
        if (!read) return Failure{read.error()};
        f = read.value();
        return {};
    }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool settable = true;
    static Result<void> load(F& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(F f) { return f; }
    static Result<void> write(F& f, const nlohmann::json& v) {
        const Result<float> read = floatFrom(v);
        if (!read) return Failure{read.error()};
        f = read.value();
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool settable = true;
    static Result<void> load(std::string& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(const std::string& f) { return f; }
    static Result<void> write(std::string& f, const nlohmann::json& v) {
        if (!v.is_string()) return Failure{expected("a text", v)};
        f = v.get<std::string>();
        return {};
    }
};

template <>
struct FieldCodec<Vec2> {
    static constexpr bool settable = false;
    static Result<void> load(Vec2& f, const nlohmann::json& v, LoadContext&);
    static nlohmann::json read(Vec2 f) { return {f.x, f.y}; }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr bool settable = false;
    static Result<void> load(Vec3& f, const nlohmann::json& v, LoadContext&);
    static nlohmann::json read(Vec3 f) { return {f.x, f.y, f.z}; }
};

template <>
struct FieldCodec<Color> {
    static constexpr bool settable = false;
    static Result<void> load(Color& f, const nlohmann::json& v, LoadContext&);
    static nlohmann::json read(Color f) { return {f.r, f.g, f.b, f.a}; }
};

template <>
struct FieldCodec<Sprite> {
    static constexpr bool settable = false;
    static Result<void> load(Sprite& f, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json read(const Sprite& f) { return f ? nlohmann::json(f->path) : nullptr; }
};

template <>
struct FieldCodec<AudioClip> {
    static constexpr bool settable = false;
    static Result<void> load(AudioClip& f, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json read(const AudioClip& f) { return f ? nlohmann::json(f->path) : nullptr; }
};

// Reads an object path (or null) and links it once every object of the file exists: `assign` gets
// the object (nullptr for null).
Result<void> loadObjectLink(const nlohmann::json& v, LoadContext& ctx,
                            std::function<Result<void>(SceneObject*)> assign);
nlohmann::json objectPathOrNull(const SceneObject* object);

template <>
struct FieldCodec<Ref<SceneObject>> {
    static constexpr bool settable = false;
    static Result<void> load(Ref<SceneObject>& f, const nlohmann::json& v, LoadContext& ctx) {
        return loadObjectLink(v, ctx, [&f](SceneObject* o) {
            f = o ? o->ref() : Ref<SceneObject>();
            return Result<void>();
        });
    }
    static nlohmann::json read(const Ref<SceneObject>& f) { return objectPathOrNull(f.get()); }
};

// A reference to a component: the path of its object.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static constexpr bool settable = false;
    static Result<void> load(Ref<T>& f, const nlohmann::json& v, LoadContext& ctx) {
        return loadObjectLink(v, ctx, [&f](SceneObject* o) -> Result<void> {
            f = o && o->getComponent<T>() ? o->getComponent<T>()->template ref<T>() : Ref<T>();
            if (o && !f) return Failure{"object '" + o->path() + "' has no component of the field's class"};
            return {};
        });
    }
    static nlohmann::json read(const Ref<T>& f) { return objectPathOrNull(f ? &f->object() : nullptr); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr bool settable = false;
    static Result<void> load(std::vector<E>& f, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array()) return Failure{expected("a list", v)};
        // Sized once, so that deferred links keep pointing at the right elements.
        f.assign(v.size(), E{});
        for (size_t i = 0; i < v.size(); ++i) {
            const Result<void> loaded = FieldCodec<E>::load(f[i], v[i], ctx);
            if (!loaded) return Failure{"element " + std::to_string(i) + ": " + loaded.error()};
        }
        return {};
    }
    static nlohmann::json read(const std::vector<E>& f) {
        nlohmann::json out = nlohmann::json::array();
        for (const E& e : f) out.push_back(FieldCodec<E>::read(e));
        return out;
    }
};

}  // namespace eng
