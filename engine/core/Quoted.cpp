/*
 * Both public functions cut the text first and escape it afterwards, so the limit counts source
 * bytes and the quoted result can be longer.
 */
#include "engine/core/Quoted.h"

#include <cstdio>

namespace eng {

namespace {

// Where a cut at `at` falls on a character's start: a UTF-8 sequence is never split.
size_t cutAtCharacter(std::string_view text, size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // A cut at 48 on the last byte of a three-byte character moves back to 46, its first byte.
    return at;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const unsigned char c : text) {
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole; a newline becomes
        // the four characters \x0a.
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        out += code;
    }
    return out;
}

std::string lengthNote(std::string_view text) { return " (" + std::to_string(text.size()) + " bytes)"; }

}  // namespace

std::string inQuotes(std::string_view text, char mark, size_t most) {
    if (text.size() <= most) return mark + escaped(text) + mark;
    return mark + escaped(text.substr(0, cutAtCharacter(text, most))) + "…" + mark + lengthNote(text);
}

std::string shortened(std::string_view text, size_t most) {
    if (text.size() <= most) return escaped(text);
    return escaped(text.substr(0, cutAtCharacter(text, most))) + "…" + lengthNote(text);
}

}  // namespace eng
