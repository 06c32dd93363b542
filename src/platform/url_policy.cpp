#include "platform/url_policy.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace plat {
namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
  const bool has_control = std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (has_control) return false;
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 == url.size()) return false;
  const std::string_view scheme = url.substr(0, colon);
  constexpr std::array<std::string_view, 3> kAllowed{"http", "https", "magnet"};
  return std::any_of(kAllowed.begin(), kAllowed.end(), [scheme](std::string_view allowed) {
    return EqualsIgnoringCase(scheme, allowed);
  });
}

}  // namespace plat
