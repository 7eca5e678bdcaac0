/*
 * Asks fontconfig for the font file and checks that it exists before falling back to fixed paths.
 */
#include "engine/backend/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace eng {

namespace {

const char* const kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::string matchFont(const char* pattern) {
    if (!FcInit()) return "";
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) return "";
    // Both substitutions must come before the match: they apply the configured rules and fill in
    // the defaults it relies on.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path belongs to the matched pattern, so it is copied before the pattern is destroyed.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(wanted);
    return file;
}

}  // namespace

std::string locateFont(bool bold) {
    std::string file = matchFont(bold ? "DejaVu Sans:bold" : "DejaVu Sans");
    if (!file.empty() && std::filesystem::exists(file)) return file;
    file = bold ? kFallbackBold : kFallbackRegular;
    // A missing bold file gives way to the regular one, whose path is returned unchecked.
    if (bold && !std::filesystem::exists(file)) return kFallbackRegular;
    return file;
}

}  // namespace eng
