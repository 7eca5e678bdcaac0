#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

class Component;
struct LoadContext;

// An operation's argument as the scene or the driver gives it: null, a number or a text.
using Arg = nlohmann::json;

// One bound field of a component class. The builder that fills these in (ClassRegistry) and the
// codecs that read scene values live with the assets; a description needs neither.
struct FieldInfo {
    std::string name;
    // Reads the field's value from a scene file.
    std::function<Result<void>(Component&, const nlohmann::json&, LoadContext&)> load;
    // The field's value as JSON (object references as paths), for the driver.
    std::function<nlohmann::json(const Component&)> read;
    // Sets a number, text or flag field from JSON; nullptr for other kinds.
    std::function<Result<void>(Component&, const nlohmann::json&)> write;
};

struct OperationInfo {
    std::string name;
    enum class ArgKind { None, Int, Float, String, Bool } arg = ArgKind::None;
    std::function<void(Component&, const Arg&)> call;
};

// What the engine knows of one component class: how to make it, its bound fields and its public
// operations, by the names that scene files and buttons use.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo> operations;

    const FieldInfo* field(const std::string& fieldName) const;
    const OperationInfo* operation(const std::string& operationName) const;
};

}  // namespace eng
