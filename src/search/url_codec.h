#pragma once
// Percent-encoding of search keywords and percent-decoding of downloaded pages.

#include <string>
#include <string_view>

namespace quarn {

// Every byte becomes "%" and two upper-case hex digits. With `keep_plain_characters`, the
// bytes "-", ".", 0-9, A-Z and a-z are copied instead. With `as_utf8`, the GBK text is first
// converted to UTF-8 (the engines' way: UrlEncode(keyword, false, true)).
std::string UrlEncode(std::string_view text, bool keep_plain_characters, bool as_utf8);

// Replaces each "%" and the two hex digits after it by the byte they name; "+" stays "+".
// A "%" not followed by two hex digits (common in page text, e.g. "100%") is kept literally
// together with what follows it. With `from_utf8`, the decoded bytes are then converted from
// UTF-8 to GBK.
std::string UrlDecode(std::string_view text, bool from_utf8);

}  // namespace quarn
