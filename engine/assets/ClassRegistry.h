/*
 * Describes component classes so that files and the driver can reach them by name.
 * ClassRegistry::add makes or resets a description and hands back a ClassBuilder, whose chained
 * field and operation calls fill it in. Each call wraps a pointer to a member of T in a function
 * that takes a plain Component, and values pass through FieldCodec. The builder writes straight
 * into the description the registry owns, under its name and its type alike.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"

namespace eng {

template <class T>
class ClassBuilder;

class ClassRegistry {
public:
    template <class T>
    ClassBuilder<T> add(const std::string& name);

    const ClassInfo* find(const std::string& name) const;
    const ClassInfo* find(std::type_index type) const;
    std::unique_ptr<Component> create(const std::string& name) const;
    // A new component of a class found here; nullptr where the class cannot be made from a file.
    std::unique_ptr<Component> create(const ClassInfo& info) const;

private:
    // Owns the descriptions. Each has its own heap place, so pointers to it hold while the map
    // grows.
    std::map<std::string, std::unique_ptr<ClassInfo>> byName_;
    // Borrows from byName_; the same descriptions by C++ type.
    std::map<std::type_index, ClassInfo*> byType_;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M>
    ClassBuilder& field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        // The cast to T is not checked at run time: the function must be given a component made
        // from this same description.
        f.load = [member](Component& c, const nlohmann::json& value, LoadContext& ctx) {
            return FieldCodec<M>::load(static_cast<T&>(c).*member, value, ctx);
        };
        f.read = [member](const Component& c) {
            return FieldCodec<M>::read(static_cast<const T&>(c).*member);
        };
        // For a codec that is not settable, write stays empty, so callers must test it before they
        // call it.
        if constexpr (FieldCodec<M>::settable)
            f.write = [member](Component& c, const nlohmann::json& value) {
                return FieldCodec<M>::write(static_cast<T&>(c).*member, value);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A number field that accepts only `range`, from files and from the driver alike.
    template <class M>
    ClassBuilder& field(const std::string& name, M T::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<M>, "only number fields have a range");
        field(name, member);
        // The plain overload has just appended this field, so back() is the one to wrap.
        FieldInfo& f = info_.fields.back();
        // The capture moves the old function out before the new one takes its place, so the
        // wrapper calls the codec's loader and not itself. With a range of 0 to 10, a 12 fails
        // here and the field keeps its value.
        f.load = [load = std::move(f.load), range](Component& c, const nlohmann::json& value,
                                                   LoadContext& ctx) {
            if (Result<void> within = checkRange(value, range); !within) return within;
            return load(c, value, ctx);
        };
        f.write = [write = std::move(f.write), range](Component& c, const nlohmann::json& value) {
            if (Result<void> within = checkRange(value, range); !within) return within;
            return write(c, value);
        };
        return *this;
    }

    ClassBuilder& operation(const std::string& name, void (T::*method)()) {
        return add(name, OperationInfo::ArgKind::None,
                   [method](Component& c, const Arg&) { (static_cast<T&>(c).*method)(); });
    }
    ClassBuilder& operation(const std::string& name, void (T::*method)(int)) {
        // An argument of another kind, or none, becomes 0, and a fraction loses its decimals: 2.7
        // arrives as 2.
        return add(name, OperationInfo::ArgKind::Int, [method](Component& c, const Arg& a) {
            (static_cast<T&>(c).*method)(a.is_number() ? a.get<int>() : 0);
        });
    }
    ClassBuilder& operation(const std::string& name, void (T::*method)(float)) {
        return add(name, OperationInfo::ArgKind::Float, [method](Component& c, const Arg& a) {
            (static_cast<T&>(c).*method)(a.is_number() ? a.get<float>() : 0.0f);
        });
    }
    ClassBuilder& operation(const std::string& name, void (T::*method)(bool)) {
        return add(name, OperationInfo::ArgKind::Bool, [method](Component& c, const Arg& a) {
            (static_cast<T&>(c).*method)(a.is_boolean() && a.get<bool>());
        });
    }
    ClassBuilder& operation(const std::string& name, void (T::*method)(std::string)) {
        return add(name, OperationInfo::ArgKind::String, [method](Component& c, const Arg& a) {
            (static_cast<T&>(c).*method)(a.is_string() ? a.get<std::string>() : std::string());
        });
    }
    // The text made for the call is gone when the call returns, so a method must copy what it
    // wants to keep.
    ClassBuilder& operation(const std::string& name, void (T::*method)(const std::string&)) {
        return add(name, OperationInfo::ArgKind::String, [method](Component& c, const Arg& a) {
            (static_cast<T&>(c).*method)(a.is_string() ? a.get<std::string>() : std::string());
        });
    }

private:
    ClassBuilder& add(const std::string& name, OperationInfo::ArgKind kind,
                      std::function<void(Component&, const Arg&)> call) {
        // A second operation of the same name replaces the first.
        info_.operations[name] = OperationInfo{name, kind, std::move(call)};
        return *this;
    }

    ClassInfo& info_;
};

template <class T>
ClassBuilder<T> ClassRegistry::add(const std::string& name) {
    // A second registration under the same name describes the class anew in the same place, so
    // that components made earlier never point at a freed description.
    std::unique_ptr<ClassInfo>& slot = byName_[name];
    if (!slot) slot = std::make_unique<ClassInfo>();
    *slot = ClassInfo{};
    slot->name = name;
    slot->type = typeid(T);
    // A class without a default constructor is still described, but its create stays empty and the
    // registry gives nullptr for it.
    if constexpr (std::is_default_constructible_v<T>)
        slot->create = [] {
            auto component = std::make_unique<T>();
            // The hooks are set here because T is known only here; the caller sees a plain
            // Component.
            component->stepHooks_ = Component::stepHooksOf<T>();
            return std::unique_ptr<Component>(std::move(component));
        };
    byType_[typeid(T)] = slot.get();
    return ClassBuilder<T>(*slot);
}

}  // namespace eng
