#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
// The same value or message as parseJsonText. Where the text is an object whose longest member
// is a list of many items (a scene's objects), groups of items are parsed on up to `helpers`
// threads of their own while this one parses the rest; a text any piece refuses is parsed whole
// again, so that its message is the one a single pass gives.
Result<nlohmann::json> parseJsonTextInParallel(const std::string& text, int helpers);

// A text that is an object whose longest member is a list of many items (a scene's objects),
// parsed in groups of items on helper threads that hand each group over, in order, as it is
// ready: the caller works on the first items while the later ones are still being parsed. The
// rest of the text (the object with that list empty) is parsed by the caller. A piece that does
// not parse is reported as missing; the text is then to be parsed whole, for its message.
class JsonInGroups {
public:
    // Nothing where the text has no such list of two items or more, or no helper is wanted.
    static std::unique_ptr<JsonInGroups> start(std::shared_ptr<const std::string> text, int helpers);
    ~JsonInGroups();
    JsonInGroups(const JsonInGroups&) = delete;
    JsonInGroups& operator=(const JsonInGroups&) = delete;

    const std::string& text() const { return *text_; }
    // The member whose items come in groups.
    const std::string& listKey() const { return key_; }
    // The text without the list's items; nothing where that does not parse.
    std::optional<nlohmann::json> takeRest();
    size_t groups() const { return ranges_.size(); }
    // The items of group `g`, once, waiting for them; nothing where they do not parse.
    std::optional<nlohmann::json> takeGroup(size_t g);
    // Whether every group parses, waiting for all.
    bool whole();

private:
    struct Range {
        size_t from, to;  // the boundaries (a bracket or a comma) around the group's items
    };
    JsonInGroups(std::shared_ptr<const std::string> text, std::string key, std::string rest,
                 std::vector<Range> ranges);
    void startHelpers(size_t helpers);
    // On helper `h`: groups h, h + helpers_, ... in turn, unless told to stop.
    void parseShare(size_t h);
    // A group's items, or nothing where they do not parse; under mutex_.
    void keep(size_t g, std::optional<nlohmann::json> items);
    std::optional<nlohmann::json> parseGroup(size_t g) const;
    void waitFor(size_t g);

    std::shared_ptr<const std::string> text_;
    std::string key_, rest_;
    std::vector<Range> ranges_;
    std::vector<std::thread> threads_;
    size_t helpers_ = 0;  // that run: the groups of a helper that did not start are parsed here
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<nlohmann::json>> parsed_;  // written by the group's helper
    enum : char { kPending, kParsed, kRefused };
    std::vector<char> done_;  // under mutex_
    bool stop_ = false;       // under mutex_
};

}  // namespace eng
