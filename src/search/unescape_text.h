#pragma once
// UnescapeText turns the escapes of a JSON string value, as JsonReader returns it, into
// characters: first the escapes of a single-quoted JavaScript string literal ("\n", "\x41",
// octal, a backslash before any other character), then JavaScript's `unescape` of "%uXXXX"
// and "%XX". Line breaks written as "\r\n" and apostrophes survive unchanged.

#include <string>
#include <string_view>

namespace quarn {

// GBK in, GBK out. A text that is no valid literal (a raw line break, a bad "\x" escape, a
// trailing backslash) gives the empty text. The result ends at its first zero character.
std::string UnescapeText(std::string_view gbk);

}  // namespace quarn
