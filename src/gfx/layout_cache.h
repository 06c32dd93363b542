#pragma once
// LayoutCache: the most recently used text layouts of one thread, so that a list redrawn
// over and over lays out each visible cell once instead of on every paint. Layouts are keyed
// by text, font, format and box size and evicted least recently used first. Texts longer than
// kMaxCachedBytes are laid out afresh every time rather than held.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "gfx/text_layout.h"

namespace quarn::gfx {

class LayoutCache {
 public:
  static constexpr std::size_t kCapacity = 2048;
  static constexpr std::size_t kMaxCachedBytes = 4096;

  // The calling thread's cache (layouts belong to their thread's text context).
  static LayoutCache& ForThisThread();

  // A layout equal to TextLayout(utf8, font, format, box), from the cache when present.
  TextLayout Get(std::string_view utf8, const Font& font, const StringFormat& format, SizeF box);

 private:
  using Entry = std::pair<std::string, TextLayout>;

  std::list<Entry> m_entries;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> m_index;
  std::string m_key;  // reused between lookups
};

}  // namespace quarn::gfx
