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
// Parses JSON text no deeper than kMaxJsonDepth; the error says which rule the text breaks. A
// number beyond the range of double (1e400) is a fault of the text, not a reason to stop.
Result<nlohmann::json> parseJsonText(const std::string& text);
// A value as a message shows it: its JSON text, a long one cut short with its length.
std::string shownJson(const nlohmann::json& value);

}  // namespace eng
