/*
 * Decides which addresses may be opened or loaded, by checking the scheme against a short fixed
 * list. The test refuses any address with an ASCII control byte, one with no colon, and one with
 * nothing after the colon. It then compares the text before the first colon, case-insensitively,
 * with the allowed names.
 */
#include "platform/url_policy.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace plat {
namespace {

// Only `text` is lowered, so `lower` must already be lowercase: "HTTPS" matches "https", but
// nothing matches "HTTPS".
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// Whether `url` has one of the `allowed` schemes, something after it and no control
// characters anywhere.
bool HasAllowedScheme(std::string_view url, std::initializer_list<std::string_view> allowed) {
  const bool has_control = std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (has_control) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 == url.size()) return false;
  const std::string_view scheme = url.substr(0, colon);
  return std::any_of(allowed.begin(), allowed.end(), [scheme](std::string_view name) {
    return EqualsIgnoringCase(scheme, name);
  });
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  return HasAllowedScheme(url, {"http", "https", "magnet"});
}

bool IsWebViewUrl(std::string_view url) {
  // about:blank must be the whole address, in any case; "about:blank#x" is refused.
  return EqualsIgnoringCase(url, "about:blank") || HasAllowedScheme(url, {"http", "https"});
}

}  // namespace plat
