#include "engine/device/JsonText.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

namespace {

// What a character means to the count: most mean nothing and are stepped over in a tight loop.
enum Mark : unsigned char { kPlain, kQuote, kOpen, kClose, kComma, kEscape };

struct Marks {
    Mark outside[256] = {};  // between strings
    Mark inside[256] = {};   // in a string
    constexpr Marks() {
        outside[static_cast<unsigned char>('"')] = inside[static_cast<unsigned char>('"')] = kQuote;
        outside[static_cast<unsigned char>('[')] = outside[static_cast<unsigned char>('{')] = kOpen;
        outside[static_cast<unsigned char>(']')] = outside[static_cast<unsigned char>('}')] = kClose;
        outside[static_cast<unsigned char>(',')] = kComma;
        inside[static_cast<unsigned char>('\\')] = kEscape;
    }
};
constexpr Marks kMarks;

// The first character at or after `p` that means something in `marks`, or `end`.
const unsigned char* nextMarked(const unsigned char* p, const unsigned char* end, const Mark* marks) {
    while (p < end && marks[*p] == kPlain) ++p;
    return p;
}

// Past the string whose opening quote is just before `p`: after its closing quote, or the end.
const unsigned char* afterString(const unsigned char* p, const unsigned char* end) {
    while ((p = nextMarked(p, end, kMarks.inside)) < end) {
        if (kMarks.inside[*p++] == kQuote) return p;
        if (p < end) ++p;  // the escaped character, whatever it is
    }
    return end;
}

// The deepest nesting of lists and objects in the text, counted without recursion; stops
// counting once past `limit`. Brackets inside strings do not count.
int nestingDepth(const std::string& text, int limit) {
    int depth = 0, deepest = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (deepest <= limit && (p = nextMarked(p, end, kMarks.outside)) < end) {
        const Mark mark = kMarks.outside[*p++];
        if (mark == kQuote)
            p = afterString(p, end);
        else if (mark == kOpen)
            deepest = std::max(deepest, ++depth);
        else if (mark == kClose && depth > 0)
            --depth;
    }
    return deepest;
}

// The library's own tree builder, counting how deep lists and objects nest as it goes, so that
// a good text within the limit is checked and parsed in one pass. It gives up at the first
// problem of either kind, leaving the message to the two passes that name it.
class DepthCountingBuilder {
public:
    using Json = nlohmann::json;
    // `depth`: how deep the text's own top level stands in the text it was cut from.
    explicit DepthCountingBuilder(Json& out, int depth = 0) : builder_(out, false), depth_(depth) {}

    bool null() { return builder_.null(); }
    bool boolean(bool v) { return builder_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return builder_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return builder_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        return builder_.number_float(v, text);
    }
    bool string(Json::string_t& v) { return builder_.string(v); }
    bool binary(Json::binary_t& v) { return builder_.binary(v); }
    bool start_object(std::size_t n) { return ++depth_ <= kMaxJsonDepth && builder_.start_object(n); }
    bool key(Json::string_t& v) { return builder_.key(v); }
    bool end_object() {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= kMaxJsonDepth && builder_.start_array(n); }
    bool end_array() {
        --depth_;
        return builder_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        return false;
    }

private:
    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    int depth_ = 0;
};

// Parses a good text within the limit in one pass; nothing where the text has any problem.
std::optional<nlohmann::json> parsedInOnePass(std::string_view text, int depth) {
    nlohmann::json parsed;
    DepthCountingBuilder builder(parsed, depth);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder)) return std::nullopt;
    return parsed;
}

// Where a text splits: the longest list that is a member of the top-level object, the commas
// between its items, and the member's name.
struct ListCut {
    size_t open = 0, close = 0;
    std::vector<size_t> commas;
    std::string_view key;
};

// The cut, or nothing where the text is not plainly an object with a list member named once
// without escapes. A broken text may give a cut that leads nowhere: its pieces fail to parse.
std::optional<ListCut> findListCut(const std::string& text) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    std::vector<std::string_view> keys;
    std::optional<ListCut> best;
    ListCut current;
    bool inList = false, expectKey = false;
    int depth = 0;
    for (const unsigned char* p = begin; (p = nextMarked(p, end, kMarks.outside)) < end;) {
        const size_t at = static_cast<size_t>(p - begin);
        const Mark mark = kMarks.outside[*p++];
        if (mark == kQuote) {
            p = afterString(p, end);
            if (depth != 1 || !expectKey) continue;
            if (p == end) return std::nullopt;
            const std::string_view key(text.data() + at + 1, static_cast<size_t>(p - begin) - at - 2);
            if (key.find('\\') != std::string_view::npos) return std::nullopt;
            keys.push_back(key);
            expectKey = false;
        } else if (mark == kOpen) {
            if (++depth == 1 && text[at] != '{') return std::nullopt;
            expectKey = depth == 1;
            if (depth == 2) inList = text[at] == '[';
            if (depth == 2 && inList) current = {at, 0, {}, keys.empty() ? std::string_view() : keys.back()};
        } else if (mark == kClose) {
            if (depth == 2 && inList) {
                current.close = at;
                if (!best || current.close - current.open > best->close - best->open)
                    best = std::move(current);
                inList = false;
            }
            if (--depth < 0) return std::nullopt;
        } else if (depth == 1) {
            expectKey = true;
        } else if (depth == 2 && inList) {
            current.commas.push_back(at);
        }
    }
    if (depth != 0 || !best) return std::nullopt;
    if (std::count(keys.begin(), keys.end(), best->key) != 1) return std::nullopt;
    return best;
}

// Item boundaries (the list's brackets and the commas between) split into `groups` runs of
// about equal length: the indexes into `bounds` where each run ends.
std::vector<size_t> groupEnds(const std::vector<size_t>& bounds, size_t groups) {
    std::vector<size_t> ends;
    const size_t length = bounds.back() - bounds.front();
    for (size_t i = 1; i < bounds.size(); ++i) {
        const size_t wanted = length * (ends.size() + 1) / groups;
        if (bounds[i] - bounds.front() >= wanted || i + 1 == bounds.size()) ends.push_back(i);
    }
    return ends;
}

// The items between two boundaries, as a list of their own.
std::optional<nlohmann::json> parseItems(const std::string& text, size_t from, size_t to) {
    std::string list;
    list.reserve(to - from + 1);
    list += '[';
    list.append(text, from + 1, to - from - 1);
    list += ']';
    return parsedInOnePass(list, 1);
}

}  // namespace

Result<nlohmann::json> parseJsonTextInParallel(const std::string& text, int helpers) {
    const std::optional<ListCut> cut = helpers > 0 ? findListCut(text) : std::nullopt;
    const size_t items = cut ? cut->commas.size() + 1 : 0;
    if (items < 2) return parseJsonText(text);
    std::vector<size_t> bounds{cut->open};
    bounds.insert(bounds.end(), cut->commas.begin(), cut->commas.end());
    bounds.push_back(cut->close);
    const std::vector<size_t> ends = groupEnds(bounds, std::min(items, static_cast<size_t>(helpers) + 1));
    std::vector<std::optional<nlohmann::json>> groups(ends.size());
    std::vector<std::thread> threads;
    try {
        for (size_t g = 1; g < ends.size(); ++g)
            threads.emplace_back(
                [&, g] { groups[g] = parseItems(text, bounds[ends[g - 1]], bounds[ends[g]]); });
    } catch (const std::system_error&) {
    }
    groups[0] = parseItems(text, bounds[0], bounds[ends[0]]);
    for (size_t g = threads.size() + 1; g < ends.size(); ++g)  // where no thread was to be had
        groups[g] = parseItems(text, bounds[ends[g - 1]], bounds[ends[g]]);
    std::string rest = text.substr(0, cut->open + 1);
    rest.append(text, cut->close, std::string::npos);
    std::optional<nlohmann::json> root = parsedInOnePass(rest, 0);
    for (std::thread& thread : threads) thread.join();
    const bool whole =
        root && std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.has_value(); });
    const auto list = whole ? root->find(cut->key) : nlohmann::json::iterator{};
    if (!whole || list == root->end() || !list->is_array() || !list->empty()) return parseJsonText(text);
    nlohmann::json::array_t& out = list->get_ref<nlohmann::json::array_t&>();
    out.reserve(items);
    for (std::optional<nlohmann::json>& group : groups)
        for (nlohmann::json& item : group->get_ref<nlohmann::json::array_t&>())
            out.push_back(std::move(item));
    return std::move(*root);
}

bool nestsWithinLimit(const std::string& text) { return nestingDepth(text, kMaxJsonDepth) <= kMaxJsonDepth; }

Result<nlohmann::json> parseJsonText(const std::string& text) {
    nlohmann::json parsed;
    DepthCountingBuilder builder(parsed);
    if (nlohmann::json::sax_parse(text, &builder)) return parsed;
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
