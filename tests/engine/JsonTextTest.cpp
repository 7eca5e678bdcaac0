// Game files and requests are checked for depth and parsed in one pass; each text here must give
// what checking its depth first and parsing it after gives, value or message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/device/JsonText.h"

namespace {

using namespace std::string_literals;

// The plain count: every bracket outside a string, one character at a time.
int plainDepth(const std::string& text) {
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
    }
    return deepest;
}

// Depth first, then the library's parse: the message or the value printed.
std::string inTwoPasses(const std::string& text) {
    if (plainDepth(text) > eng::kMaxJsonDepth) return "lists and objects nest deeper than 100 levels";
    try {
        return nlohmann::json::parse(text).dump();
    } catch (const nlohmann::json::parse_error& e) {
        return std::string("not valid JSON (") + e.what() + ")";
    }
}

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonTextTest, GivesWhatTheDepthCheckAndTheParseGiveInTurn) {
    const std::string cases[] = {
        nested(100),
        nested(101),
        nested(20000),
        "{\"a\": " + nested(99) + "}",
        "{\"a\": " + nested(100) + "}",
        "[tru, " + nested(200) + "]",  // broken before it gets too deep: the depth is named
        nested(200, "x"),
        "[\"" + std::string(300, '[') + "\"]",  // brackets in a string do not count
        R"(["\"[[[[", "\\", "]]]"])",
        "[\"\\\\\"" + std::string(300, '{') + "]",  // an escaped backslash ends no string
        "{\"a\": tru}",
        "{} x",
        "[1, 2",
        "[\"a\0b\"]"s,
        "\0[1]"s,
        "[" + std::string(150, '{') + "\"unclosed",
        "",
        "\xEF\xBB\xBF{\"bom\": 1}",
        R"({"settings": {"k": "v"}, "objects": [{"name": "a"}, {"name": "b", "children": []}]})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        const eng::Result<nlohmann::json> parsed = eng::parseJsonText(text);
        EXPECT_EQ(parsed ? parsed.value().dump() : parsed.error(), inTwoPasses(text));
        EXPECT_EQ(eng::nestsWithinLimit(text), plainDepth(text) <= eng::kMaxJsonDepth);
    }
}

}  // namespace
