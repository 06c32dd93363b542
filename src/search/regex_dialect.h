#pragma once
// The program's page patterns are written in the JavaScript RegExp dialect (without the "u"
// flag, with the legacy forms that browsers accept). PCRE2 reads much of that syntax with a
// different meaning ("\s" without Unicode spaces, "." with "\r" and U+2028, "\a", "\v",
// "[]", "$" before a final line feed, ...), so the matcher hands PCRE2 a rewritten pattern
// that spells every construct out in PCRE2 terms.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarn {

// Rewrites `pattern` (UTF-8, JavaScript syntax) as a PCRE2 pattern with the same meaning, to be
// compiled with PCRE2_UTF | PCRE2_DOTALL | PCRE2_MATCH_UNSET_BACKREF and without PCRE2_UCP or
// PCRE2_MULTILINE ("^" and "$" are rewritten for `multiline`). False for a pattern that
// JavaScript rejects. `literal_prefix_end`, when given, receives the length of the translated
// text that spells the literal characters every match starts with (0 when there are none, or
// when the pattern has alternatives at its top level).
bool TranslateJavaScriptPattern(std::string_view pattern, bool multiline, std::string* translated,
                                size_t* literal_prefix_end = nullptr);

}  // namespace quarn
