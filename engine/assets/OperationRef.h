#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/FieldCodec.h"

namespace eng {

// A registered operation named in a scene file as "Class.operation" (a button's onClick), with an
// optional argument. Checked against the class registry when the file loads.
struct OperationRef {
    std::string className;
    std::string operation;

    bool empty() const { return className.empty(); }
    std::string text() const { return empty() ? "" : className + "." + operation; }
};

template <>
struct FieldCodec<OperationRef> {
    static constexpr bool settable = false;
    static Result<void> load(OperationRef& f, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json read(const OperationRef& f) {
        return f.empty() ? nlohmann::json(nullptr) : nlohmann::json(f.text());
    }
};

}  // namespace eng
