#include "search/cookie_merge.h"

#include <algorithm>
#include <vector>

namespace quarn {
namespace {

// The text without ASCII spaces and full-width spaces (GBK A1 A1). The walk steps over
// double-byte characters whole, so a trail byte never pairs with the next lead byte.
std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      if (!(c == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1)) {
        out.append(text.substr(i, 2));
      }
      ++i;
    } else if (c != ' ') {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The entries of a cookie text, split at ";", empty ones left out.
std::vector<std::string> Entries(std::string_view cookies) {
  std::vector<std::string> entries;
  const std::string text = WithoutSpaces(cookies);
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find(';', from);
    if (end == std::string::npos) end = text.size();
    if (end > from) entries.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return entries;
}

std::string_view Name(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool IsDeleted(std::string_view entry) {
  constexpr std::string_view kDeleted = "=deleted";
  return entry.size() >= kDeleted.size() &&
         entry.substr(entry.size() - kDeleted.size()) == kDeleted;
}

}  // namespace

std::string MergeCookies(std::string_view cookie_jar, std::string_view returned_cookies) {
  std::vector<std::string> merged = Entries(returned_cookies);
  const size_t returned_count = merged.size();
  for (std::string& entry : Entries(cookie_jar)) {
    const auto replaced = std::any_of(merged.begin(), merged.begin() + returned_count,
                                      [&](const std::string& returned) {
                                        return Name(returned) == Name(entry);
                                      });
    if (!replaced) merged.push_back(std::move(entry));
  }
  std::vector<std::string> kept;
  std::string jar;
  for (const std::string& entry : merged) {
    if (IsDeleted(entry) || std::find(kept.begin(), kept.end(), entry) != kept.end()) continue;
    if (!jar.empty()) jar += "; ";
    jar += entry;
    kept.push_back(entry);
  }
  return jar;
}

}  // namespace quarn
