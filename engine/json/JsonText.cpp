#include "engine/json/JsonText.h"

#include <algorithm>

#include "engine/core/Quoted.h"

namespace eng {

namespace {

// What a character means to the count: most mean nothing and are stepped over in a tight loop.
enum Mark : unsigned char { kPlain, kQuote, kOpen, kClose, kEscape };

struct Marks {
    Mark outside[256] = {};  // between strings
    Mark inside[256] = {};   // in a string
    constexpr Marks() {
        outside[static_cast<unsigned char>('"')] = inside[static_cast<unsigned char>('"')] = kQuote;
        outside[static_cast<unsigned char>('[')] = outside[static_cast<unsigned char>('{')] = kOpen;
        outside[static_cast<unsigned char>(']')] = outside[static_cast<unsigned char>('}')] = kClose;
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
    explicit DepthCountingBuilder(Json& out) : builder_(out, false) {}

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

}  // namespace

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
