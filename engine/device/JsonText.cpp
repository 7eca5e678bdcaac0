#include "engine/device/JsonText.h"

#include <algorithm>

namespace eng {

namespace {

// The deepest nesting of lists and objects in the text, counted without recursion; stops
// counting once past `limit`. Brackets inside strings do not count.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        if ((c == ']' || c == '}') && depth > 0) --depth;
        if (deepest > limit) break;
    }
    return deepest;
}

}  // namespace

bool nestsWithinLimit(const std::string& text) { return nestingDepth(text, kMaxJsonDepth) <= kMaxJsonDepth; }

Result<nlohmann::json> parseJsonText(const std::string& text) {
    if (!nestsWithinLimit(text))
        return Result<nlohmann::json>::failure("lists and objects nest deeper than " +
                                               std::to_string(kMaxJsonDepth) + " levels");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return Result<nlohmann::json>::failure(std::string("not valid JSON (") + e.what() + ")");
    }
}

}  // namespace eng
