/*
 * Finds class descriptions by name or by C++ type and makes components from them, handing back
 * nullptr for what it cannot find or make.
 */
#include "engine/assets/ClassRegistry.h"

namespace eng {

const ClassInfo* ClassRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ClassInfo* ClassRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ClassRegistry::create(const std::string& name) const {
    const ClassInfo* info = find(name);
    return info ? create(*info) : nullptr;
}

std::unique_ptr<Component> ClassRegistry::create(const ClassInfo& info) const {
    if (!info.create) return nullptr;
    std::unique_ptr<Component> component = info.create();
    // The component borrows this pointer, so a description must stay at its address for as long as
    // its components live.
    component->info_ = &info;
    return component;
}

}  // namespace eng
