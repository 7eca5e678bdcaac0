#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/FileHead.h"
#include "engine/core/Result.h"
#include "engine/device/JsonText.h"

namespace eng {

// A picture file (SVG or PNG) known by its asset path; rasterised by the backend when drawn.
struct SpriteAsset {
    std::string path;             // "Art/bulls/self1_bull3.svg"
    std::filesystem::path file;   // absolute
    std::string name;             // file stem: "self1_bull3"
    float width = 0, height = 0;  // natural size in reference units
};
using Sprite = std::shared_ptr<const SpriteAsset>;

// A WAV clip; its length is what `AudioSource::isPlaying` is measured against.
struct ClipAsset {
    std::string path;
    std::filesystem::path file;
    std::string name;
    double length = 0;  // seconds
};
using AudioClip = std::shared_ptr<const ClipAsset>;

// A template file under Resources/, known by its load path ("Self/1/bull3").
struct Template {
    std::string path;
    std::string file;  // below Assets, as messages name it: "Resources/Self/1/bull3.json"
    nlohmann::json root;
};

// Natural size of an SVG from its opening tag: its width and height attributes, else its viewBox;
// what is not found or not a finite number is left as it was.
void svgNaturalSize(std::string_view tag, float& width, float& height);

// Loads and caches assets below the Assets folder. Every failure names the file and the reason.
class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    Result<Sprite> sprite(const std::string& path);
    Result<AudioClip> clip(const std::string& path);
    // Templates are parsed once; the loader checks their objects when they are first used.
    Result<const Template*> templ(const std::string& path);
    // A large text (a scene) also has the picture and sound files it names read ahead, on a
    // helper thread while it is parsed, for the sprites and clips its loading asks for.
    Result<nlohmann::json> readJson(const std::string& path);
    // Read as readJson reads, a large text with a long list (a scene) left in groups of that
    // list's items, parsed on helper threads while the caller uses the first ones.
    struct JsonReading {
        std::optional<nlohmann::json> whole;  // where the text is not in groups
        std::unique_ptr<JsonInGroups> groups;
    };
    Result<JsonReading> readJsonInGroups(const std::string& path);
    // The text parsed in one piece, or what is wrong with it, named as readJson names it.
    static Result<nlohmann::json> parseWhole(const std::string& path, const std::string& text);
    // What was read ahead and not asked for, forgotten once the text is loaded.
    void forgetPrefetched();

    static Result<double> wavLength(const std::filesystem::path& file);

private:
    // The file an asset path names, below the Assets folder; not checked to exist.
    Result<std::filesystem::path> checkedPath(const std::string& path) const;
    Result<std::filesystem::path> locate(const std::string& path) const;
    // The head of the file an asset path names: read ahead, or read now.
    Result<FileHead> headOf(const std::string& path);
    void prefetchNamedIn(std::shared_ptr<const std::string> text);
    // The file's text; a large one (a scene) also has the files it names read ahead.
    Result<std::shared_ptr<const std::string>> readText(const std::string& path);

    std::filesystem::path root_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::string, AudioClip> clips_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    HeadPrefetch prefetch_;
};

}  // namespace eng
