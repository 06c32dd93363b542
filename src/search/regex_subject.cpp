#include "search/regex_subject.h"

#include "base/code_page.h"

namespace quarn {
namespace {

constexpr size_t kSpacing = 64;

size_t Utf8CharacterLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

// Converts and maps in one pass. The UTF-8 is written by our own encoder, well-formed by
// construction, which is what lets the matcher skip PCRE2's check of it.
RegexSubject::RegexSubject(std::string_view gbk) : m_gbk(gbk) {
  m_utf8.reserve(gbk.size() + gbk.size() / 2);
  m_checkpoints.reserve(gbk.size() * 3 / kSpacing + 2);
  size_t g = 0;
  while (g < gbk.size()) {
    // Inside an ASCII run both offsets advance together.
    const size_t run = AsciiRunLength(gbk, g);
    const size_t u = m_utf8.size();
    while (m_checkpoints.size() * kSpacing < u + run) {
      const size_t mark = m_checkpoints.size() * kSpacing;
      m_checkpoints.push_back({mark, g + (mark - u)});
    }
    m_utf8.append(gbk.data() + g, run);
    g += run;
    if (g == gbk.size()) break;
    const size_t start = m_utf8.size();
    const size_t length = AppendGbkCharacterAsUtf8(m_utf8, gbk, g);
    AddCheckpoints(start, g, m_utf8.size());
    g += length;
  }
  AddCheckpoints(m_utf8.size(), g, m_utf8.size() + 1);
}

// Every checkpoint up to `next_utf8_offset` falls inside (or at) the character that starts at
// `utf8_offset`, whose boundary it records.
void RegexSubject::AddCheckpoints(size_t utf8_offset, size_t gbk_offset,
                                  size_t next_utf8_offset) {
  while (m_checkpoints.size() * kSpacing < next_utf8_offset) {
    m_checkpoints.push_back({utf8_offset, gbk_offset});
  }
}

size_t RegexSubject::GbkOffset(size_t utf8_offset) const {
  if (utf8_offset >= m_utf8.size()) return m_gbk.size();
  const Checkpoint& checkpoint = m_checkpoints[utf8_offset / kSpacing];
  size_t u = checkpoint.utf8_offset;
  size_t g = checkpoint.gbk_offset;
  while (u < utf8_offset) {
    u += Utf8CharacterLength(static_cast<unsigned char>(m_utf8[u]));
    g += GbkCharacterLength(m_gbk, g);
  }
  return g;
}

size_t RegexSubject::NextCharacter(size_t utf8_offset) const {
  if (utf8_offset >= m_utf8.size()) return m_utf8.size() + 1;
  return utf8_offset + Utf8CharacterLength(static_cast<unsigned char>(m_utf8[utf8_offset]));
}

}  // namespace quarn
