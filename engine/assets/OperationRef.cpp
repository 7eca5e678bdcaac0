/*
 * Reads a "Class.operation" text into an OperationRef, or null into an empty one. Both names must
 * already be registered when the file loads.
 */
#include "engine/assets/OperationRef.h"

#include "engine/assets/ClassRegistry.h"

namespace eng {

Result<void> FieldCodec<OperationRef>::load(OperationRef& f, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        f = {};
        return {};
    }
    if (!v.is_string()) return Failure{expected("\"Class.operation\"", v)};
    const std::string text = v.get<std::string>();
    const size_t dot = text.find('.');
    // The first dot divides the names, so "Shop.buy.all" asks class Shop for "buy.all", while
    // ".buy" and "Shop." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        return Failure{"'" + text + "' is not of the form Class.operation"};
    const std::string className = text.substr(0, dot);
    const std::string operation = text.substr(dot + 1);
    const ClassInfo* info = ctx.registry.find(className);
    if (!info) return Failure{"unknown class '" + className + "'"};
    if (!info->operation(operation))
        return Failure{"class " + className + " has no operation '" + operation + "'"};
    f = {className, operation};
    return {};
}

}  // namespace eng
