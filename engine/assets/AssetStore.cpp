/*
 * Turns relative asset paths into sprites, audio clips and JSON templates, each kept in a map
 * under the path it was asked by. On a first request the path is checked as text, then a sprite or
 * clip is measured from a few parts of its file, without decoding pixels or samples, while a
 * template is read and parsed whole. Failures come back as a Result with a message and are not
 * stored, so asking again tries the file again.
 */
#include "engine/assets/AssetStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/assets/FileHead.h"
#include "engine/device/FileIo.h"
#include "engine/json/JsonText.h"

namespace eng {

namespace {

// Comparing characters directly keeps the answer independent of the locale, and a byte above 127
// is simply not a space.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigitOrDot(char c) { return (c >= '0' && c <= '9') || c == '.'; }
// The minus sign is for a viewBox origin, which may be negative. Widths and heights are read with
// isDigitOrDot instead, so a negative size does not match.
bool isNumberChar(char c) { return isDigitOrDot(c) || c == '-'; }

// A size written in a file; 0 (no size) where the digits do not make a finite number.
float sizeOf(std::string_view digits) {
    float value = 0;
    // from_chars ignores the locale, so the decimal point is always a dot. It stops at the first
    // character that does not fit, while a lone "." or a number out of range sets ec and gives 0.
    const std::from_chars_result parsed =
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return parsed.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// A cursor over the text of one tag, for the few patterns an SVG's size is written in.
struct Scan {
    std::string_view text;
    size_t at;

    void spaces() {
        while (at < text.size() && isSpace(text[at])) ++at;
    }
    // Moves the cursor only on a match, which lets quote() try one kind of quote and then the
    // other at the same place.
    bool literal(char c) {
        if (at >= text.size() || text[at] != c) return false;
        ++at;
        return true;
    }
    bool quote() { return literal('"') || literal('\''); }
    // One or more characters of the kind; empty when there is none.
    template <class Kind>
    std::string_view run(Kind kind) {
        const size_t from = at;
        while (at < text.size() && kind(text[at])) ++at;
        return text.substr(from, at - from);
    }
    // At least one space or comma must be there, since without it two numbers could not be told
    // apart.
    bool separators() {
        return !run([](char c) { return c == ' ' || c == ','; }).empty();
    }
};

// The digits of the first ` name = "digits` in the tag, as a whitespace-led attribute.
std::string_view attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must follow whitespace, so that "width" is not found inside "stroke-width". A
        // rejected match moves the search on by one character.
        if (at == 0 || !isSpace(tag[at - 1])) continue;
        Scan scan{tag, at + name.size()};
        scan.spaces();
        if (!scan.literal('=')) continue;
        scan.spaces();
        if (!scan.quote()) continue;
        // The run ends at the first character that is neither digit nor dot, so width="24px" gives
        // "24" and the unit is left out.
        if (const std::string_view digits = scan.run(isDigitOrDot); !digits.empty()) return digits;
    }
    return {};
}

// The width and height of the first `viewBox = "x y width height`.
bool viewBox(std::string_view tag, std::string_view& width, std::string_view& height) {
    for (size_t at = tag.find("viewBox"); at != std::string_view::npos; at = tag.find("viewBox", at + 1)) {
        // 7 is the length of "viewBox", which puts the cursor just past the name.
        Scan scan{tag, at + 7};
        scan.spaces();
        if (!scan.literal('=')) continue;
        scan.spaces();
        if (!scan.quote()) continue;
        scan.spaces();
        // Each call moves the cursor, so the order of the tests is the order of the text. In "0
        // -10 24 16" this steps over "0" and "-10", leaving "24" for the width and "16" for the
        // height.
        if (scan.run(isNumberChar).empty() || !scan.separators() || scan.run(isNumberChar).empty() ||
            !scan.separators())
            continue;
        // The width is written before the height is known to match, so the caller may use the two
        // only when the result is true.
        width = scan.run(isDigitOrDot);
        if (width.empty() || !scan.separators()) continue;
        height = scan.run(isDigitOrDot);
        if (!height.empty()) return true;
    }
    return false;
}

// The opening svg tag, if the text holds all of it.
std::optional<std::string_view> svgTag(std::string_view text) {
    const size_t open = text.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = text.find('>', open);
    // A tag cut off before its '>' counts as not found, which is how readSize learns that the head
    // was too short.
    if (close == std::string_view::npos) return std::nullopt;
    return text.substr(open, close - open + 1);
}

// Lowest byte first, as WAV stores its numbers: 10 00 00 00 in hex is 16. Each byte goes through
// unsigned char, or one of 0x80 and above could be sign-extended and spoil the higher bits. The
// caller makes sure that four bytes are there.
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

// Highest byte first, as PNG stores its numbers: 00 00 01 00 in hex is 256. The caller makes sure
// that four bytes are there.
std::uint32_t readBe32(const std::string& s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The largest picture side a PNG sprite may claim; more would be gigabytes once decoded.
constexpr std::uint32_t kLargestPngSide = 16384;

Result<void> pngSize(const std::string& bytes, float& width, float& height) {
    // The 24 bytes are the 8-byte signature, the first chunk's length and its type at 12, then the
    // width at 16 and the height at 20. The length is tested first so that the comparisons and
    // reads after it stay inside the string.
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

// These three are multiplied into the divisor in lengthOfWav, so a zero in one of them would leave
// no finite length.
Result<void> checkWavFormat(std::uint32_t channels, std::uint32_t rate, std::uint32_t bits) {
    if (channels == 0) return Failure{"WAV format with no channels"};
    if (rate == 0) return Failure{"WAV format with a sample rate of 0"};
    if (bits == 0) return Failure{"WAV format with 0 bits a sample"};
    return {};
}

// Whether one of the path's steps is "..".
bool hasParentStep(std::string_view path) {
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Whole steps are compared, so "a/../b" is caught while "a..b/c" passes. Without a slash,
        // substr takes all that is left, which covers the last step.
        if (path.substr(0, slash) == "..") return true;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return false;
}

// Control characters shown escaped, so that a message stays one readable line.
std::string printable(const std::string& text) {
    std::string out;
    // Read as unsigned, the bytes from 0x80 up count as printable, so UTF-8 names come through
    // unchanged. A NUL becomes \x00, four characters that fit the buffer with their terminator.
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

// Only the head of the file: an SVG's size sits in its first tag, a PNG's in its first bytes.
// An SVG whose head does not hold its closed opening tag is read whole.
Result<void> readSize(const FileHead& probe, SpriteAsset& asset) {
    // An extension other than exactly ".png" is treated as SVG text.
    if (asset.file.extension() == ".png") return pngSize(probe.read(0, 24), asset.width, asset.height);
    const std::string head = probe.read(0, FileHead::headBytesFor(asset.file));
    if (const auto tag = svgTag(head)) {
        svgNaturalSize(*tag, asset.width, asset.height);
        return {};
    }
    // Finding no tag is not an error here: the size keeps the value it had, and sprite() refuses
    // one that is not above 0.
    if (head.size() >= probe.size()) return {};  // the whole file, without a tag
    const std::string whole = probe.read(0, static_cast<size_t>(probe.size()));
    if (const auto tag = svgTag(whole)) svgNaturalSize(*tag, asset.width, asset.height);
    return {};
}

// Walks the chunk headers only: the samples themselves are never read.
Result<double> lengthOfWav(const FileHead& file) {
    const std::uint64_t fileSize = file.size();
    const std::string riff = file.read(0, 12);
    if (riff.size() < 12 || riff.compare(0, 4, "RIFF") != 0 || riff.compare(8, 4, "WAVE") != 0)
        return Result<double>::failure("not a WAV file");
    std::uint32_t channels = 0, rate = 0, bits = 0;
    bool formatSeen = false;
    // Offsets are 64-bit, so adding a chunk's 32-bit size does not wrap. A chunk needs its full
    // 8-byte header inside the file to be looked at.
    for (std::uint64_t at = 12; at + 8 <= fileSize;) {
        const std::string header = file.read(at, 8);
        if (header.size() < 8) break;
        const std::string id = header.substr(0, 4);
        const std::uint32_t size = readLe32(header, 4);
        const std::uint64_t body = at + 8;
        if (id == "fmt " && body + 16 <= fileSize) {
            const std::string format = file.read(body, 16);
            if (format.size() < 16) break;
            formatSeen = true;
            // Within the format chunk the channel count is at byte 2, the sample rate at 4 and the
            // bits per sample at 14.
            channels = readLe16(format, 2);
            rate = readLe32(format, 4);
            bits = readLe16(format, 14);
        } else if (id == "data") {
            // The length needs the format's numbers, so the format chunk has to come before the
            // data.
            if (!formatSeen) return Result<double>::failure("WAV data before its format");
            if (Result<void> format = checkWavFormat(channels, rate, bits); !format)
                return Failure{format.error()};
            // The header may claim more data than the file holds, as in a cut-off recording, so
            // only the bytes really there are counted.
            const std::uint64_t available = std::min<std::uint64_t>(size, fileSize - body);
            // Bytes divided by bytes per second: 176400 bytes at 2 channels, 16 bits and 44100 Hz
            // is 176400 / (2 * 2 * 44100) = 1 second. Dividing by 8.0 makes the product a double,
            // so it does not wrap at 32 bits.
            return static_cast<double>(available) / (channels * (bits / 8.0) * rate);
        }
        // Chunks start on even offsets, so an odd size is followed by a padding byte: a body at 20
        // with size 5 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return Result<double>::failure("WAV file without data");
}

// Why a file the probe could not read is refused: missing, or the reason the system gives.
Failure unreadable(const std::string& path, const std::filesystem::path& file, const std::string& kind) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so a path that cannot
    // be examined also counts as missing.
    if (!std::filesystem::is_regular_file(file, ec)) return Failure{"missing asset '" + path + "'"};
    const Result<std::string> read = readTextFile(file);  // names the reason
    return Failure{kind + " '" + path + "': " + (read ? std::string("cannot open the file") : read.error())};
}

}  // namespace

// Natural size of an SVG: its width and height attributes, else its viewBox.
void svgNaturalSize(std::string_view tag, float& width, float& height) {
    if (const std::string_view w = attribute(tag, "width"); !w.empty()) width = sizeOf(w);
    if (const std::string_view h = attribute(tag, "height"); !h.empty()) height = sizeOf(h);
    std::string_view w, h;
    // If either side is still missing or 0, both are taken from the viewBox, so that the
    // proportions hold: with a height of 0 so far, width="100" and a viewBox of "0 0 24 16" give
    // 24 x 16.
    if ((width <= 0 || height <= 0) && viewBox(tag, w, h)) {
        width = sizeOf(w);
        height = sizeOf(h);
    }
}

Result<std::filesystem::path> AssetStore::checkedPath(const std::string& path) const {
    // A NUL would end the name the system sees early: "a.svg\0junk" would open "a.svg".
    if (path.find('\0') != std::string::npos)
        return Result<std::filesystem::path>::failure("asset path '" + printable(path) +
                                                      "' holds a NUL character");
    // Joining an absolute path to root_ would replace root_ altogether, so a leading slash is
    // refused before the join.
    if (path.empty() || path.front() == '/')
        return Result<std::filesystem::path>::failure("asset path '" + path + "' is not relative");
    if (hasParentStep(path))
        return Result<std::filesystem::path>::failure("asset path '" + path + "' leaves the Assets folder");
    return root_ / path;
}

// Adds the test for an existing regular file to checkedPath, whose own error is passed on
// unchanged.
Result<std::filesystem::path> AssetStore::locate(const std::string& path) const {
    Result<std::filesystem::path> file = checkedPath(path);
    std::error_code ec;
    if (file && !std::filesystem::is_regular_file(file.value(), ec))
        return Result<std::filesystem::path>::failure("missing asset '" + path + "'");
    return file;
}

Result<Sprite> AssetStore::sprite(const std::string& path) {
    // The key is the path exactly as written, so two spellings of one file are loaded as two
    // assets. Repeated requests for one spelling share the same asset.
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    const Result<FileHead> head = headOf(path);
    if (!head) return Failure{head.error()};
    const FileHead& probe = head.value();
    if (!probe.readable()) return unreadable(path, probe.file(), "sprite");
    auto asset = std::make_shared<SpriteAsset>();
    asset->path = path;
    asset->file = probe.file();
    asset->name = probe.file().stem().string();
    if (const Result<void> sized = readSize(probe, *asset); !sized)
        return Failure{"sprite '" + path + "': " + sized.error()};
    if (asset->width <= 0 || asset->height <= 0)
        return Result<Sprite>::failure("sprite '" + path + "' has no size (width/height or viewBox)");
    // Stored only after the size has passed, so a sprite found in the map has a width and height
    // above 0.
    sprites_[path] = asset;
    return Sprite(asset);
}

// Measures a file given by its full path: it is not joined to root_, not put through checkedPath
// and not cached.
Result<double> AssetStore::wavLength(const std::filesystem::path& file) {
    const FileHead probe = FileHead::read(file, FileHead::headBytesFor(file));
    if (!probe.readable()) {
        const Result<std::string> read = readTextFile(file);  // names the reason
        return Failure{read ? std::string("cannot open the file") : read.error()};
    }
    return lengthOfWav(probe);
}

Result<AudioClip> AssetStore::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    const Result<FileHead> head = headOf(path);
    if (!head) return Failure{head.error()};
    const FileHead& probe = head.value();
    if (!probe.readable()) return unreadable(path, probe.file(), "clip");
    const auto length = lengthOfWav(probe);
    if (!length) return Result<AudioClip>::failure("clip '" + path + "': " + length.error());
    auto asset = std::make_shared<ClipAsset>();
    asset->path = path;
    asset->file = probe.file();
    asset->name = probe.file().stem().string();
    asset->length = length.value();
    clips_[path] = asset;
    return AudioClip(asset);
}

// Success here means only that the path was acceptable. The head may still be unreadable, so
// callers test readable() before using it.
Result<FileHead> AssetStore::headOf(const std::string& path) {
    const auto file = checkedPath(path);
    if (!file) return Failure{file.error()};
    return FileHead::read(file.value(), FileHead::headBytesFor(file.value()));
}

// Reads and parses the file on each call. Errors from reading and parsing are prefixed with the
// path, since those steps are given only the file or its text.
Result<nlohmann::json> AssetStore::readJson(const std::string& path) {
    const auto file = locate(path);
    if (!file) return Failure{file.error()};
    const Result<std::string> text = readTextFile(file.value());
    if (!text) return Failure{path + ": " + text.error()};
    Result<nlohmann::json> parsed = parseJsonText(text.value());
    if (!parsed) return Failure{path + ": " + parsed.error()};
    return parsed;
}

Result<const Template*> AssetStore::templ(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    // The caller's path has neither folder nor extension: "ui/card" is read from
    // "Resources/ui/card.json", while the map is keyed by "ui/card".
    const std::string file = "Resources/" + path + ".json";
    auto parsed = readJson(file);
    if (!parsed) return Result<const Template*>::failure(parsed.error());
    if (!parsed.value().is_object())
        return Result<const Template*>::failure(file + ": a template is one object");
    auto t = std::make_unique<Template>();
    t->path = path;
    t->file = file;
    t->root = std::move(parsed.value());
    // The pointer is taken before ownership moves into the map. The template itself stays where it
    // is as the map grows, so the pointer is good for as long as its entry remains.
    const Template* stored = t.get();
    templates_[path] = std::move(t);
    return stored;
}

}  // namespace eng
