// Game files and requests are checked for depth and parsed in one pass; each text here must give
// what checking its depth first and parsing it after gives, value or message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/json/JsonText.h"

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

// A scene-like text: `items` objects in the "objects" list, each holding `inner` at its end.
std::string sceneText(int items, const std::string& inner = "0") {
    std::string objects;
    for (int i = 0; i < items; ++i)
        objects += std::string(i ? ",\n " : "") + "{\"name\": \"o" + std::to_string(i) +
                   "\", \"s\": \"[,]{\\\"\", \"v\": " + (i == items / 2 ? inner : "[1.5, -2, true, null]") +
                   "}";
    return "{\"settings\": {\"k\": [\"v\", 2]}, \"objects\": [" + objects + "], \"after\": [3]}";
}

TEST(JsonTextTest, GivesForASceneLikeTextWhatTheTwoPassesGive) {
    const std::string cases[] = {
        sceneText(40),
        sceneText(2),
        sceneText(1),
        sceneText(40, "tru"),                        // the message names the place in the whole text
        sceneText(40, "[1,,2]"),                     // a comma where an item should be
        sceneText(40, "[1, 2"),                      // a list left open runs into the next item
        sceneText(40, "\"open"),                     // a string left open swallows what follows
        sceneText(40, nested(97)),                   // exactly as deep as allowed
        sceneText(40, nested(98)),                   // one level too deep, inside one item
        sceneText(40) + " x",                        // something after the text
        "\xEF\xBB\xBF" + sceneText(40),              // a byte order mark
        R"({"objects": [1, 2, 3], "objects": []})",  // the last of two members wins
        R"({"obj\u0065cts": [1, 2, 3], "objects": [4]})",
        R"({"objects": [1, 2, 3], "objects": [4, 5, 6, 7]})",
        R"({"objects": [], "more": [1, 2]})",
        R"({"objects": [1, 2, 3]]})",
        R"({"objects": [1, 2, 3])",
        R"({"objects": [1, 2, 3]} {"objects": [1, 2, 3, 4]})",
        R"([[1, 2, 3], [4, 5, 6]])",
        R"({"a": {"b": [1, 2, 3]}})",
        R"({"a": "[1, 2, 3]", "b": [1, 2]})",
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        const eng::Result<nlohmann::json> parsed = eng::parseJsonText(text);
        EXPECT_EQ(parsed ? parsed.value().dump() : parsed.error(), inTwoPasses(text));
    }
}

}  // namespace

namespace {

// A number beyond the range of double is a fault of the text with one message, never an exception
// that ends the program; the token it names is cut short.
TEST(JsonTextTest, ANumberBeyondTheRangeOfDoubleIsAFaultOfTheText) {
    struct Case {
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {R"({"version":1,"ints":{"win":1e400},"strings":{}})", "number overflow parsing '1e400'"},
        {"[-1e400]", "number overflow parsing '-1e400'"},
        {"[1" + std::string(400, '0') + "]", "number overflow parsing '1000"},
        {sceneText(40, "1e999"), "number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        const eng::Result<nlohmann::json> parsed = eng::parseJsonText(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().rfind("a number too large to hold (", 0), 0u) << parsed.error();
        EXPECT_NE(parsed.error().find(c.says), std::string::npos) << parsed.error();
        EXPECT_LT(parsed.error().size(), 200u) << parsed.error();
    }
}

TEST(JsonTextTest, AMessageCutsALongTokenShortWithItsLength) {
    const std::string token = "\"" + std::string(1 << 20, 'a') + "\\q\"";
    const eng::Result<nlohmann::json> parsed = eng::parseJsonText("[" + token + "]");
    ASSERT_FALSE(parsed);
    EXPECT_LT(parsed.error().size(), 300u) << parsed.error().substr(0, 300);
    EXPECT_NE(parsed.error().find("… (" + std::to_string(token.size() - 1)), std::string::npos)
        << parsed.error().substr(0, 300);
}

}  // namespace
