#include "engine/device/JsonText.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Quoted.h"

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
    bool parse_error(std::size_t, const std::string& token, const Exception& fault) {
        fault_ = faultMessage(fault.what(), fault.id, token);
        return false;
    }
    // Why the text does not parse, once the parse has failed at a fault of the text itself.
    const std::string& fault() const { return fault_; }

private:
    // The library's message names the token it stopped at whole; a long one is shortened.
    static std::string faultMessage(std::string message, int id, const std::string& token) {
        if (const size_t at = message.rfind(token); !token.empty() && at != std::string::npos)
            message.replace(at, token.size(), shortened(token));
        if (id == kNumberOverflow) return "a number too large to hold (" + message + ")";
        return "not valid JSON (" + message + ")";
    }
    static constexpr int kNumberOverflow = 406;

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    int depth_ = 0;
    std::string fault_;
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

// Item boundaries (the list's brackets and the commas between) split into up to `groups` runs:
// the indexes into `bounds` where each run ends. The runs grow in length (the first k of n end
// near (k/n)^2 of the list), so that the first is soon parsed and handed over.
std::vector<size_t> groupEnds(const std::vector<size_t>& bounds, size_t groups) {
    std::vector<size_t> ends;
    const size_t length = bounds.back() - bounds.front();
    for (size_t i = 1; i < bounds.size(); ++i) {
        const size_t k = ends.size() + 1;
        const size_t wanted = static_cast<size_t>(static_cast<double>(length) * static_cast<double>(k * k) /
                                                  static_cast<double>(groups * groups));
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
    // Not owned: the text outlives the parse, which joins its helpers before it returns.
    const std::shared_ptr<const std::string> borrowed(std::shared_ptr<void>(), &text);
    const std::unique_ptr<JsonInGroups> parse = JsonInGroups::start(borrowed, helpers);
    if (!parse) return parseJsonText(text);
    std::optional<nlohmann::json> root = parse->takeRest();
    const auto list = root ? root->find(parse->listKey()) : nlohmann::json::iterator{};
    if (!root || list == root->end() || !list->is_array() || !list->empty()) return parseJsonText(text);
    nlohmann::json::array_t& out = list->get_ref<nlohmann::json::array_t&>();
    for (size_t g = 0; g < parse->groups(); ++g) {
        std::optional<nlohmann::json> items = parse->takeGroup(g);
        if (!items) return parseJsonText(text);
        for (nlohmann::json& item : items->get_ref<nlohmann::json::array_t&>())
            out.push_back(std::move(item));
    }
    return std::move(*root);
}

namespace {

// Enough groups that the first is ready soon, few enough that each is worth a hand-over.
constexpr size_t kGroupsPerHelper = 2;

}  // namespace

std::unique_ptr<JsonInGroups> JsonInGroups::start(std::shared_ptr<const std::string> text, int helpers) {
    const std::optional<ListCut> cut = helpers > 0 && text ? findListCut(*text) : std::nullopt;
    const size_t items = cut ? cut->commas.size() + 1 : 0;
    if (items < 2) return nullptr;
    std::vector<size_t> bounds{cut->open};
    bounds.insert(bounds.end(), cut->commas.begin(), cut->commas.end());
    bounds.push_back(cut->close);
    const std::vector<size_t> ends = groupEnds(bounds, std::min(items, helpers * kGroupsPerHelper));
    std::vector<Range> ranges;
    size_t from = 0;
    for (const size_t end : ends) {
        ranges.push_back({bounds[from], bounds[end]});
        from = end;
    }
    std::string key(cut->key);
    std::string rest = text->substr(0, cut->open + 1);
    rest.append(*text, cut->close, std::string::npos);
    std::unique_ptr<JsonInGroups> parse(
        new JsonInGroups(std::move(text), std::move(key), std::move(rest), std::move(ranges)));
    parse->startHelpers(std::min(static_cast<size_t>(helpers), parse->groups()));
    return parse;
}

JsonInGroups::JsonInGroups(std::shared_ptr<const std::string> text, std::string key, std::string rest,
                           std::vector<Range> ranges)
    : text_(std::move(text)),
      key_(std::move(key)),
      rest_(std::move(rest)),
      ranges_(std::move(ranges)),
      parsed_(ranges_.size()),
      done_(ranges_.size(), 0) {}

JsonInGroups::~JsonInGroups() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    for (std::thread& thread : threads_) thread.join();
}

void JsonInGroups::startHelpers(size_t helpers) {
    helpers_ = std::max<size_t>(helpers, 1);
    try {
        for (size_t h = 0; h < helpers_; ++h) threads_.emplace_back([this, h] { parseShare(h); });
    } catch (const std::system_error&) {
    }
}

void JsonInGroups::parseShare(size_t h) {
    for (size_t g = h; g < ranges_.size(); g += helpers_) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        std::optional<nlohmann::json> items = parseGroup(g);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            keep(g, std::move(items));
        }
        ready_.notify_all();
    }
}

void JsonInGroups::keep(size_t g, std::optional<nlohmann::json> items) {
    done_[g] = items ? kParsed : kRefused;
    parsed_[g] = std::move(items);
}

std::optional<nlohmann::json> JsonInGroups::parseGroup(size_t g) const {
    return parseItems(*text_, ranges_[g].from, ranges_[g].to);
}

void JsonInGroups::waitFor(size_t g) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (g % helpers_ >= threads_.size() && !done_[g]) {  // its helper never started
        lock.unlock();
        std::optional<nlohmann::json> items = parseGroup(g);
        lock.lock();
        keep(g, std::move(items));
        return;
    }
    ready_.wait(lock, [&] { return done_[g] != kPending; });
}

bool JsonInGroups::whole() {
    for (size_t g = 0; g < ranges_.size(); ++g) waitFor(g);
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::all_of(done_.begin(), done_.end(), [](char d) { return d == kParsed; });
}

std::optional<nlohmann::json> JsonInGroups::takeRest() { return parsedInOnePass(rest_, 0); }

std::optional<nlohmann::json> JsonInGroups::takeGroup(size_t g) {
    waitFor(g);
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<nlohmann::json> items = std::move(parsed_[g]);
    parsed_[g].reset();
    return items;
}

bool nestsWithinLimit(const std::string& text) { return nestingDepth(text, kMaxJsonDepth) <= kMaxJsonDepth; }

Result<nlohmann::json> parseJsonText(const std::string& text) {
    nlohmann::json parsed;
    DepthCountingBuilder builder(parsed);
    if (nlohmann::json::sax_parse(text, &builder)) return parsed;
    if (!nestsWithinLimit(text))
        return Result<nlohmann::json>::failure("lists and objects nest deeper than " +
                                               std::to_string(kMaxJsonDepth) + " levels");
    // Within the limit the builder stopped at the text's own first fault.
    return Result<nlohmann::json>::failure(builder.fault());
}

std::string shownJson(const nlohmann::json& value) {
    return shortened(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace eng
