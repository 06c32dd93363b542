/*
 * Keeps one least-recently-used list of laid-out texts per thread. Get builds a byte key from the
 * format, box size, font key and text, and moves a hit to the front. On a miss it adds a new
 * layout at the front and drops the back entry once the list is past capacity.
 */
#include "gfx/layout_cache.h"

#include <cstring>

namespace quarn::gfx {
namespace {

template <typename T>
void AppendBytes(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

}  // namespace

LayoutCache& LayoutCache::ForThisThread() {
  thread_local LayoutCache cache;
  return cache;
}

TextLayout LayoutCache::Get(std::string_view utf8, const Font& font, const StringFormat& format,
                            SizeF box) {
  if (utf8.size() > kMaxCachedBytes) return TextLayout(utf8, font, format, box);
  m_key.clear();
  AppendBytes(m_key, format.alignment);
  AppendBytes(m_key, format.line_alignment);
  AppendBytes(m_key, format.trimming);
  AppendBytes(m_key, format.flags);
  AppendBytes(m_key, box.width);
  AppendBytes(m_key, box.height);
  // The length prefix keeps the font key and the text apart, so font key "ab" with text "c"
  // differs from font key "a" with text "bc".
  AppendBytes(m_key, font.Key().size());
  m_key += font.Key();
  m_key += utf8;

  if (auto found = m_index.find(m_key); found != m_index.end()) {
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->second;
  }
  m_entries.emplace_front(m_key, TextLayout(utf8, font, format, box));
  // The index key views the string stored in the list node, and list operations never move that
  // string.
  m_index.emplace(m_entries.front().first, m_entries.begin());
  if (m_entries.size() > kCapacity) {
    // Erased from the index before pop_back, since its key views the string that pop_back
    // destroys.
    m_index.erase(m_entries.back().first);
    m_entries.pop_back();
  }
  return m_entries.front().second;
}

}  // namespace quarn::gfx
