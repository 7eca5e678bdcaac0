#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// How a message quotes a text that came from a file or a request: control characters escaped so
// that the message stays one line, and a long text cut to its first bytes with its length, so
// that a value of megabytes cannot make a line of megabytes.
constexpr size_t kQuotedBytes = 48;

// The text between `mark`s: 'abc', or 'abcdef…' (10485760 bytes) when longer than `most` bytes.
std::string inQuotes(std::string_view text, char mark = '\'', size_t most = kQuotedBytes);
// The same without the marks: the text as it is, or cut with its length after it.
std::string shortened(std::string_view text, size_t most = kQuotedBytes);

}  // namespace eng
