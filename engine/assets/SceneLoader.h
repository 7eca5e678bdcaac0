#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Result.h"

namespace eng {

class Scene;
class ClassRegistry;

// Builds scene objects from the JSON object format shared by the scene and every template:
//   {"name", "tag", "active", "position", "scale", "size", "components": [{"type": Class, field: value...}],
//    "children": [...]}
// Everything is checked before anything joins the scene; an error names the file, the object path
// and the field, and leaves the scene as it was.
class SceneLoader {
public:
    SceneLoader(Scene& scene, const ClassRegistry& registry, AssetStore& assets)
        : scene_(scene), registry_(registry), assets_(assets) {}

    // A scene file ({"settings": {key: text...}, "objects": [...]}, path below Assets): its objects
    // become new roots and its settings the scene's.
    Result<void> loadScene(const std::string& path);
    // A copy of a template under `parent` (a root when nullptr), named "<name>(copy)".
    Result<SceneObject*> instantiate(const Template& templ, SceneObject* parent);

private:
    using Forest = std::vector<std::unique_ptr<SceneObject>>;

    Result<void> loadTree(const nlohmann::json& root, const std::string& path);
    void adopt(Forest& built, std::map<std::string, std::string> settings);

    static Result<void> readSettings(const nlohmann::json& root, const std::string& file,
                                     std::map<std::string, std::string>& out);

    // Objects of the file (a template's one object in place, not copied per instance).
    Result<void> buildForest(std::span<const nlohmann::json> objects, const std::string& file, Forest& out);
    LoadContext contextFor(const std::string& file, Forest& out);
    Result<void> buildObjects(std::span<const nlohmann::json> objects, LoadContext& ctx, Forest& out);
    // Object `index` among its siblings.
    Result<void> buildObject(const nlohmann::json& desc, size_t index, LoadContext& ctx,
                             std::unique_ptr<SceneObject>& out);
    struct ObjectMembers {
        const nlohmann::json *name = nullptr, *tag = nullptr, *active = nullptr, *position = nullptr,
                             *scale = nullptr, *size = nullptr, *components = nullptr, *children = nullptr,
                             *pausable = nullptr;
        const std::string* unknown = nullptr;  // the first key that is none of those
    };
    static ObjectMembers membersOf(const nlohmann::json& desc);
    Result<void> readObjectKeys(const ObjectMembers& members, SceneObject& object, LoadContext& ctx);
    // A position, scale or size, if the object gives it.
    template <class V>
    static Result<void> readTransformKey(const nlohmann::json* value, const char* key, V& out,
                                         LoadContext& ctx);
    Result<void> buildComponent(const nlohmann::json& desc, size_t index, SceneObject& object,
                                LoadContext& ctx);
    Result<void> link(LoadContext& ctx);

    Scene& scene_;
    const ClassRegistry& registry_;
    AssetStore& assets_;
};

}  // namespace eng
