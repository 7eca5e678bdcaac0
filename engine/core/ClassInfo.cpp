/*
 * Finds fields by scanning the vector and operations by map key; an unknown name gives nullptr,
 * and found pointers lead into the ClassInfo itself.
 */
#include "engine/core/ClassInfo.h"

namespace eng {

const FieldInfo* ClassInfo::field(const std::string& fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(const std::string& operationName) const {
    auto it = operations.find(operationName);
    return it == operations.end() ? nullptr : &it->second;
}

}  // namespace eng
