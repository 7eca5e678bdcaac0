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
    // A JSON file (a scene, a template) read and parsed in one pass on the caller's thread.
    Result<nlohmann::json> readJson(const std::string& path);

    static Result<double> wavLength(const std::filesystem::path& file);

private:
    // The file an asset path names, below the Assets folder; not checked to exist.
    Result<std::filesystem::path> checkedPath(const std::string& path) const;
    Result<std::filesystem::path> locate(const std::string& path) const;
    // The head of the file an asset path names.
    Result<FileHead> headOf(const std::string& path);

    std::filesystem::path root_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::string, AudioClip> clips_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
};

}  // namespace eng
