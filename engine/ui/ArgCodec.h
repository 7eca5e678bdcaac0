#pragma once

#include "engine/assets/ClassRegistry.h"
#include "engine/assets/FieldCodec.h"

namespace eng {

// A button's argument: null, a number, a text or a flag, handed to the operation as given.
template <>
struct FieldCodec<Arg> {
    static constexpr bool settable = true;
    static Result<void> load(Arg& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(const Arg& f) { return f; }
    static Result<void> write(Arg& f, const nlohmann::json& v) {
        if (!v.is_null() && !v.is_number() && !v.is_string() && !v.is_boolean())
            return Failure{expected("null, a number, a text or a flag", v)};
        f = v;
        return {};
    }
};

}  // namespace eng
