/*
 * Builds scene objects from JSON, for whole scenes and for single templates. Both ways go through
 * buildForest, which first builds every object with its components and children and then runs the
 * object links queued on the way. The new objects stay in a forest of their own until all of that
 * has succeeded; then they join the scene and wake. One LoadContext runs through a build and
 * carries the current object path, which error messages use, and the queued links.
 */
#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <string_view>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/Quoted.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {

// The value under `key`, or nullptr: one look-up where contains() and [] would take two.
const nlohmann::json* member(const nlohmann::json& desc, const char* key) {
    const auto found = desc.find(key);
    return found == desc.end() ? nullptr : &*found;
}

// Object paths and keys come from the file: a name of megabytes is cut short (a real path is far
// shorter than the cut).
constexpr size_t kLongestShownPath = 200;

// Joins file, object path, key and reason, as in "a.json: Board/Cell: tag: expected a text, found
// null". An empty path shows as "(top)" and an empty key is left out.
Failure at(const std::string& file, const std::string& path, const std::string& what,
           const std::string& message) {
    return {file + ": " + (path.empty() ? "(top)" : shortened(path, kLongestShownPath)) +
            (what.empty() ? "" : ": " + shortened(what, kLongestShownPath)) + ": " + message};
}

}  // namespace

Result<void> SceneLoader::loadScene(const std::string& path) {
    const Result<nlohmann::json> read = assets_.readJson(path);
    if (!read) return Failure{read.error()};
    return loadTree(read.value(), path);
}

Result<void> SceneLoader::loadTree(const nlohmann::json& root, const std::string& path) {
    // The key must be known to exist before it is indexed, since [] on a constant JSON object
    // requires it.
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
        return at(path, "", "objects", "a scene file is an object with an \"objects\" list");
    std::map<std::string, std::string> settings;
    // Settings are checked before anything is built, and kept aside until the objects have
    // succeeded too.
    if (const Result<void> read = readSettings(root, path, settings); !read) return read;
    Forest built;
    scene_.beginConstruction();
    const Result<void> builtAll =
        buildForest(root["objects"].get_ref<const nlohmann::json::array_t&>(), path, built);
    // Construction is closed before the result is looked at, so that a failed build ends it as
    // well.
    scene_.endConstruction();
    if (!builtAll) return builtAll;
    adopt(built, std::move(settings));
    return {};
}

// Built objects join the scene as its roots, and wake, with the file's settings.
void SceneLoader::adopt(Forest& built, std::map<std::string, std::string> settings) {
    // The settings are in place before the first object wakes.
    scene_.setSettings(std::move(settings));
    // Ownership passes to the scene in the loop below, so plain pointers are kept for the waking.
    // That is a loop of its own: every new root is in the scene before one of them wakes.
    std::vector<SceneObject*> added;
    for (auto& object : built) {
        added.push_back(object.get());
        scene_.addRoot(std::move(object));
    }
    // Waking one object may end another that is still waiting its turn.
    for (SceneObject* object : added)
        if (object->alive()) scene_.wake(*object);
}

// The optional "settings" object: text values by key.
Result<void> SceneLoader::readSettings(const nlohmann::json& root, const std::string& file,
                                       std::map<std::string, std::string>& out) {
    const auto found = root.find("settings");
    if (found == root.end()) return {};
    if (!found->is_object()) return at(file, "", "settings", "must be an object of texts");
    for (const auto& [key, value] : found->items()) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            return at(file, "", "settings: " + key, "must be a text that is not empty");
        out[key] = value.get<std::string>();
    }
    return {};
}

Result<SceneObject*> SceneLoader::instantiate(const Template& templ, SceneObject* parent) {
    Forest built;
    scene_.beginConstruction();
    // The template's root is handed over as a list of one, so after success `built` holds exactly
    // one object.
    const Result<void> builtAll = buildForest({&templ.root, 1}, templ.file, built);
    scene_.endConstruction();
    if (!builtAll) return Failure{builtAll.error()};
    std::unique_ptr<SceneObject> object = std::move(built.front());
    SceneObject* copy = object.get();
    // Renamed only after the links have run: paths in the template use the name written there, and
    // would no longer match "bull3(copy)".
    copy->setName(copy->name() + "(copy)");
    // The copy gets its place first, last among the parent's children or as a root, and wakes
    // after that.
    if (parent)
        parent->attachChild(std::move(object), parent->childCount());
    else
        scene_.addRoot(std::move(object));
    scene_.wake(*copy);
    return copy;
}

Result<void> SceneLoader::buildForest(std::span<const nlohmann::json> objects, const std::string& file,
                                      Forest& out) {
    // The queued links point to ctx, and its resolver to `out`; both stay in place until link()
    // returns.
    LoadContext ctx = contextFor(file, out);
    if (Result<void> b = buildObjects(objects, ctx, out); !b) return b;
    return link(ctx);
}

LoadContext SceneLoader::contextFor(const std::string& file, Forest& out) {
    LoadContext ctx{assets_, registry_, file, "", {}, {}, {}, {}};
    // Paths are looked up among the objects of this file alone, not in the rest of the scene. The
    // list is captured by reference because it is still empty here and fills up before the links
    // run.
    ctx.resolve = [&out](const std::string& path) { return findByPath(out, path); };
    return ctx;
}

// Each object after those already in `out`, numbered on from them.
Result<void> SceneLoader::buildObjects(std::span<const nlohmann::json> objects, LoadContext& ctx,
                                       Forest& out) {
    for (const nlohmann::json& desc : objects) {
        std::unique_ptr<SceneObject> object;
        if (Result<void> b = buildObject(desc, out.size(), ctx, object); !b) return b;
        out.push_back(std::move(object));
    }
    return {};
}

// Where ctx.objectPath is the parent's path ("" at the top), which it is again on success.
Result<void> SceneLoader::buildObject(const nlohmann::json& desc, size_t index, LoadContext& ctx,
                                      std::unique_ptr<SceneObject>& out) {
    // Remembered so that the path, one string shared by the whole descent, can be cut back at the
    // end.
    const size_t parentLength = ctx.objectPath.size();
    // An object without a name is known by its place among its siblings.
    const auto numbered = [&] {
        // Counts from zero: the third child of Board is "Board/#2", the first object at the top
        // "#0".
        return (parentLength ? ctx.objectPath + "/#" : "#") + std::to_string(index);
    };
    if (!desc.is_object()) return at(ctx.file, numbered(), "", "an object must be a JSON object");
    const ObjectMembers members = membersOf(desc);
    if (!members.name) return at(ctx.file, numbered(), "name", "every object needs a name");
    if (!members.name->is_string() || members.name->get_ref<const std::string&>().empty())
        return at(ctx.file, numbered(), "name", "a name is a non-empty text");
    const std::string& name = members.name->get_ref<const std::string&>();
    out = std::make_unique<SceneObject>(scene_, name);
    // From here on messages name this object. A failure returns without cutting the path back,
    // which is harmless only because the whole build is then given up.
    if (parentLength) ctx.objectPath += '/';
    ctx.objectPath += name;
    if (Result<void> read = readObjectKeys(members, *out, ctx); !read) return read;
    if (const nlohmann::json* components = members.components) {
        if (!components->is_array())
            return at(ctx.file, ctx.objectPath, "components", expected("a list", *components));
        for (size_t i = 0; i < components->size(); ++i)
            if (Result<void> b = buildComponent((*components)[i], i, *out, ctx); !b) return b;
    }
    if (const nlohmann::json* children = members.children) {
        if (!children->is_array())
            return at(ctx.file, ctx.objectPath, "children", expected("a list", *children));
        for (size_t i = 0; i < children->size(); ++i) {
            std::unique_ptr<SceneObject> child;
            // The child comes back complete with its own children before it is attached, and
            // ctx.objectPath is this object's again for the next one.
            if (Result<void> b = buildObject((*children)[i], i, ctx, child); !b) return b;
            out->attachChild(std::move(child), out->childCount());
        }
    }
    // With parent "Board", "Board/Cell" shrinks to its first 5 characters.
    ctx.objectPath.resize(parentLength);
    return {};
}

// The members of an object, found in one walk over its keys: nullptr for each one not there.
SceneLoader::ObjectMembers SceneLoader::membersOf(const nlohmann::json& desc) {
    ObjectMembers m;
    // Ties each key to the pointer it fills. A new object key needs a row here, or files that use
    // it are refused as having an unknown key.
    const std::pair<std::string_view, const nlohmann::json * ObjectMembers::*> keys[] = {
        {"name", &ObjectMembers::name},         {"tag", &ObjectMembers::tag},
        {"active", &ObjectMembers::active},     {"pausable", &ObjectMembers::pausable},
        {"position", &ObjectMembers::position}, {"scale", &ObjectMembers::scale},
        {"size", &ObjectMembers::size},         {"components", &ObjectMembers::components},
        {"children", &ObjectMembers::children}};
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const auto known =
            std::find_if(std::begin(keys), std::end(keys), [&](const auto& k) { return k.first == key; });
        if (known != std::end(keys))
            m.*(known->second) = &*it;
        else if (!m.unknown)
            m.unknown = &key;  // keys come in order, so this is the first
    }
    return m;
}

Result<void> SceneLoader::readObjectKeys(const ObjectMembers& members, SceneObject& object,
                                         LoadContext& ctx) {
    // Comes before anything is applied, so a misspelt "positon" stops the load instead of being
    // ignored.
    if (members.unknown) return at(ctx.file, ctx.objectPath, *members.unknown, "unknown object key");
    if (const nlohmann::json* tag = members.tag) {
        if (!tag->is_string()) return at(ctx.file, ctx.objectPath, "tag", expected("a text", *tag));
        object.setTag(tag->get<std::string>());
    }
    if (const nlohmann::json* active = members.active) {
        if (!active->is_boolean())
            return at(ctx.file, ctx.objectPath, "active", expected("true or false", *active));
        object.setActive(active->get<bool>());
    }
    if (const nlohmann::json* pausable = members.pausable) {
        if (!pausable->is_boolean())
            return at(ctx.file, ctx.objectPath, "pausable", expected("true or false", *pausable));
        object.setPausable(pausable->get<bool>());
    }
    Transform& t = object.transform();
    // Starts from what the object has, so a missing key changes nothing and a position of two
    // numbers keeps its z.
    Vec3 position = t.localPosition(), scale = t.localScale();
    Vec2 size = t.size();
    if (Result<void> read = readTransformKey(members.position, "position", position, ctx); !read) return read;
    if (Result<void> read = readTransformKey(members.scale, "scale", scale, ctx); !read) return read;
    if (Result<void> read = readTransformKey(members.size, "size", size, ctx); !read) return read;
    // Set only after all three have been read without failure.
    t.setLocalPosition(position);
    t.setLocalScale(scale);
    t.setSize(size);
    return {};
}

// V picks the codec and with it the length of the list: two or three numbers for position and
// scale, exactly two for size.
template <class V>
Result<void> SceneLoader::readTransformKey(const nlohmann::json* value, const char* key, V& out,
                                           LoadContext& ctx) {
    if (!value) return {};
    if (Result<void> read = FieldCodec<V>::load(out, *value, ctx); !read)
        return at(ctx.file, ctx.objectPath, key, read.error());
    return {};
}

Result<void> SceneLoader::buildComponent(const nlohmann::json& desc, size_t index, SceneObject& object,
                                         LoadContext& ctx) {
    // A description that is no object, one without a type and one whose type is no text all end in
    // the same message.
    const nlohmann::json* typed = desc.is_object() ? member(desc, "type") : nullptr;
    if (!typed || !typed->is_string())
        return at(ctx.file, ctx.objectPath, "component " + std::to_string(index),
                  "a component is an object with a \"type\"");
    const std::string& type = typed->get_ref<const std::string&>();
    // Looked up apart from the creation, so that an unknown class and one that cannot be made give
    // different messages.
    const ClassInfo* info = registry_.find(type);
    if (!info) return at(ctx.file, ctx.objectPath, type, "unknown class");
    std::unique_ptr<Component> component = registry_.create(*info);
    if (!component) return at(ctx.file, ctx.objectPath, type, "class cannot be created from a file");
    // Keys come in sorted order, not as written in the file, so a field's loading must not count
    // on another field's. "type" and "enabled" are taken here, and a registered field of either
    // name would not be reached.
    for (const auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            if (!value.is_boolean())
                return at(ctx.file, ctx.objectPath, type + ".enabled", expected("true or false", value));
            component->setEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = info->field(key);
        if (!field) return at(ctx.file, ctx.objectPath, type + "." + key, "unknown field");
        // Set before the load, because a queued object link copies this place into its later
        // message.
        ctx.fieldClass = type;
        ctx.fieldName = key;
        if (Result<void> loaded = field->load(*component, value, ctx); !loaded)
            return at(ctx.file, ctx.objectPath, type + "." + key, loaded.error());
    }
    // Only the owning pointer moves, not the component, so links queued for its fields still write
    // to the right place.
    object.addComponent(std::move(component));
    return {};
}

Result<void> SceneLoader::link(LoadContext& ctx) {
    // Runs in the order queued and stops at the first failure; the caller then drops the whole
    // forest, including links already made.
    for (const auto& resolve : ctx.links)
        if (Result<void> linked = resolve(); !linked) return linked;
    return {};
}

}  // namespace eng
