#pragma once
// Cookie jars are plain texts of name=value pairs joined by "; ", passed in by the caller of
// an HTTP request and handed back updated: there is no cookie store of our own.

#include <string>
#include <string_view>

namespace quarn {

// The jar after a response that set `returned_cookies`: returned entries replace jar entries
// of the same name, other jar entries are kept after them, entries whose value is "deleted"
// leave the jar, and exact duplicates are dropped. Spaces are removed from every entry.
std::string MergeCookies(std::string_view cookie_jar, std::string_view returned_cookies);

}  // namespace quarn
