#pragma once
// Downloads a page the way every engine and details reader does (a plain GET, the body taken
// as text up to its first zero byte), and tells an unanswered request from an empty page.

#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The body of `url`; nothing when no response arrived at all (bad address, unreachable
// host, time-out). An answer with an empty body is an empty text.
std::optional<std::string> FetchPage(std::string_view url);

}  // namespace quarn
