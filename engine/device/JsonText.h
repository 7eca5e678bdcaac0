#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Result.h"

namespace eng {

// Deeper than any file or request of the game (the scene nests 17 levels). Copying, printing and
// loading JSON recurse once per level, so a deeper text is refused before it is parsed.
constexpr int kMaxJsonDepth = 100;

// Whether the text's lists and objects nest at most kMaxJsonDepth levels (not whether it parses).
bool nestsWithinLimit(const std::string& text);
// Parses JSON text no deeper than kMaxJsonDepth; the error says which rule the text breaks.
Result<nlohmann::json> parseJsonText(const std::string& text);
// The same value or message as parseJsonText. Where the text is an object whose longest member
// is a list of many items (a scene's objects), groups of items are parsed on up to `helpers`
// threads of their own while this one parses the rest; a text any piece refuses is parsed whole
// again, so that its message is the one a single pass gives.
Result<nlohmann::json> parseJsonTextInParallel(const std::string& text, int helpers);

}  // namespace eng
