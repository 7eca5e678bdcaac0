#include "engine/assets/AssetStore.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <regex>

#include "engine/device/FileIo.h"
#include "engine/device/JsonText.h"

namespace eng {

namespace {

// A size written in a file; 0 (no size) where the digits do not make a finite number.
float sizeOf(const std::ssub_match& digits) {
    const std::string text = digits.str();
    float value = 0;
    const std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    return parsed.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// Natural size of an SVG: its width and height attributes, else its viewBox.
void svgSize(const std::string& text, float& width, float& height) {
    static const std::regex svgTag(R"(<svg[^>]*>)");
    static const std::regex widthAttr(R"(\swidth\s*=\s*["']([0-9.]+))");
    static const std::regex heightAttr(R"(\sheight\s*=\s*["']([0-9.]+))");
    static const std::regex viewBox(
        R"(viewBox\s*=\s*["']\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+))");
    std::smatch tag;
    if (!std::regex_search(text, tag, svgTag)) return;
    const std::string head = tag.str();
    std::smatch m;
    if (std::regex_search(head, m, widthAttr)) width = sizeOf(m[1]);
    if (std::regex_search(head, m, heightAttr)) height = sizeOf(m[1]);
    if ((width <= 0 || height <= 0) && std::regex_search(head, m, viewBox)) {
        width = sizeOf(m[1]);
        height = sizeOf(m[2]);
    }
}

std::uint32_t readLe32(const std::string& s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

std::uint32_t readLe16(const std::string& s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

std::uint32_t readBe32(const std::string& s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The largest picture side a PNG sprite may claim; more would be gigabytes once decoded.
constexpr std::uint32_t kLargestPngSide = 16384;

Result<void> pngSize(const std::string& bytes, float& width, float& height) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return Failure{"not a PNG file"};
    const std::uint32_t w = readBe32(bytes, 16), h = readBe32(bytes, 20);
    if (w == 0 || h == 0 || w > kLargestPngSide || h > kLargestPngSide)
        return Failure{"its header claims " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels; a side is 1 to " + std::to_string(kLargestPngSide)};
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    return {};
}

Result<void> checkWavFormat(std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
    if (channels == 0) return Failure{"WAV format with no channels"};
    if (rate == 0) return Failure{"WAV format with a sample rate of 0"};
    if (bits == 0) return Failure{"WAV format with 0 bits a sample"};
    return {};
}

// Control characters shown escaped, so that a message stays one readable line.
std::string printable(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
    }
    return out;
}

}  // namespace

Result<std::filesystem::path> AssetStore::locate(const std::string& path) const {
    // A NUL would end the name the system sees early: "a.svg\0junk" would open "a.svg".
    if (path.find('\0') != std::string::npos)
        return Result<std::filesystem::path>::failure("asset path '" + printable(path) +
                                                      "' holds a NUL character");
    const std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute())
        return Result<std::filesystem::path>::failure("asset path '" + path + "' is not relative");
    for (const auto& part : relative)
        if (part == "..")
            return Result<std::filesystem::path>::failure("asset path '" + path +
                                                          "' leaves the Assets folder");
    const std::filesystem::path file = root_ / relative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Result<std::filesystem::path>::failure("missing asset '" + path + "'");
    return file;
}

Result<Sprite> AssetStore::sprite(const std::string& path) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    const auto file = locate(path);
    if (!file) return Result<Sprite>::failure(file.error());
    auto asset = std::make_shared<SpriteAsset>();
    asset->path = path;
    asset->file = file.value();
    asset->name = file.value().stem().string();
    const Result<std::string> read = readTextFile(file.value());
    if (!read) return Failure{"sprite '" + path + "': " + read.error()};
    const std::string& text = read.value();
    if (file.value().extension() == ".png") {
        if (Result<void> size = pngSize(text, asset->width, asset->height); !size)
            return Failure{"sprite '" + path + "': " + size.error()};
    } else {
        svgSize(text, asset->width, asset->height);
    }
    if (asset->width <= 0 || asset->height <= 0)
        return Result<Sprite>::failure("sprite '" + path + "' has no size (width/height or viewBox)");
    sprites_[path] = asset;
    return Sprite(asset);
}

Result<double> AssetStore::wavLength(const std::filesystem::path& file) {
    const Result<std::string> read = readTextFile(file);
    if (!read) return Failure{read.error()};
    const std::string& s = read.value();
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0)
        return Result<double>::failure("not a WAV file");
    std::uint32_t channels = 0, rate = 0, bits = 0;
    bool formatSeen = false;
    for (size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const std::uint32_t size = readLe32(s, at + 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            formatSeen = true;
            channels = readLe16(s, body + 2);
            rate = readLe32(s, body + 4);
            bits = readLe16(s, body + 14);
        } else if (id == "data") {
            if (!formatSeen) return Result<double>::failure("WAV data before its format");
            if (Result<void> format = checkWavFormat(channels, rate, bits); !format)
                return Failure{format.error()};
            const std::uint64_t available = std::min<std::uint64_t>(size, s.size() - body);
            return static_cast<double>(available) / (channels * (bits / 8.0) * rate);
        }
        at = body + size + (size & 1);
    }
    return Result<double>::failure("WAV file without data");
}

Result<AudioClip> AssetStore::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    const auto file = locate(path);
    if (!file) return Result<AudioClip>::failure(file.error());
    const auto length = wavLength(file.value());
    if (!length) return Result<AudioClip>::failure("clip '" + path + "': " + length.error());
    auto asset = std::make_shared<ClipAsset>();
    asset->path = path;
    asset->file = file.value();
    asset->name = file.value().stem().string();
    asset->length = length.value();
    clips_[path] = asset;
    return AudioClip(asset);
}

Result<nlohmann::json> AssetStore::readJson(const std::string& path) const {
    const auto file = locate(path);
    if (!file) return Result<nlohmann::json>::failure(file.error());
    const Result<std::string> read = readTextFile(file.value());
    if (!read) return Failure{path + ": " + read.error()};
    Result<nlohmann::json> parsed = parseJsonText(read.value());
    if (!parsed) return Failure{path + ": " + parsed.error()};
    return parsed;
}

Result<const Template*> AssetStore::templ(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const std::string file = "Resources/" + path + ".json";
    auto parsed = readJson(file);
    if (!parsed) return Result<const Template*>::failure(parsed.error());
    if (!parsed.value().is_object())
        return Result<const Template*>::failure(file + ": a template is one object");
    auto t = std::make_unique<Template>();
    t->path = path;
    t->file = file;
    t->root = std::move(parsed.value());
    const Template* stored = t.get();
    templates_[path] = std::move(t);
    return stored;
}

}  // namespace eng
