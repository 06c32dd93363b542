#include "search/regex_subject.h"

#include <cstdint>
#include <cstring>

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

// The length of the well-formed multi-byte UTF-8 character at `p`, or 0.
size_t WellFormedCharacterLength(const char* p, size_t left) {
  const auto lead = static_cast<unsigned char>(p[0]);
  if (lead < 0xC2 || lead > 0xF4) return 0;
  const size_t length = Utf8CharacterLength(lead);
  if (length > left) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Eight ASCII bytes that are the same in both texts: the common case of a web page, which the
// conversion copies unchanged.
bool SameAsciiWord(const char* gbk, const char* utf8) {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  std::memcpy(&a, gbk, sizeof a);
  std::memcpy(&b, utf8, sizeof b);
  return a == b && (a & 0x8080808080808080ULL) == 0;
}

}  // namespace

RegexSubject::RegexSubject(std::string_view gbk) : m_gbk(gbk), m_utf8(GbkToUtf8(gbk)) {
  if (!MapWholeConversion()) ConvertByCharacter();
}

size_t RegexSubject::GbkCharacterLength(size_t gbk_offset) const {
  const auto lead = static_cast<unsigned char>(m_gbk[gbk_offset]);
  return (lead >= 0x81 && lead <= 0xFE && gbk_offset + 1 < m_gbk.size()) ? 2 : 1;
}

void RegexSubject::AddCheckpoints(size_t utf8_offset, size_t gbk_offset,
                                  size_t next_utf8_offset) {
  while (m_checkpoints.size() * kSpacing < next_utf8_offset) {
    m_checkpoints.push_back({utf8_offset, gbk_offset});
  }
}

// Walks both texts character by character and checks that they correspond one to one (ASCII
// to the same byte, every other character to one well-formed UTF-8 character), which also
// proves the UTF-8 valid for the matcher. False when they do not, which only odd input causes.
bool RegexSubject::MapWholeConversion() {
  m_checkpoints.clear();
  m_checkpoints.reserve(m_utf8.size() / kSpacing + 2);
  const char* gbk = m_gbk.data();
  const char* utf8 = m_utf8.data();
  const size_t gbk_size = m_gbk.size();
  const size_t utf8_size = m_utf8.size();
  size_t g = 0;
  size_t u = 0;
  while (g < gbk_size && u < utf8_size) {
    size_t run = 0;
    while (g + run + 8 <= gbk_size && u + run + 8 <= utf8_size &&
           SameAsciiWord(gbk + g + run, utf8 + u + run)) {
      run += 8;
    }
    if (run > 0) {
      // Inside an ASCII run both offsets advance together.
      while (m_checkpoints.size() * kSpacing < u + run) {
        const size_t mark = m_checkpoints.size() * kSpacing;
        m_checkpoints.push_back({mark, g + (mark - u)});
      }
      g += run;
      u += run;
      continue;
    }
    size_t g_step = 1;
    size_t u_step = 1;
    if (static_cast<unsigned char>(gbk[g]) < 0x80) {
      if (utf8[u] != gbk[g]) return false;
    } else {
      g_step = GbkCharacterLength(g);
      if (utf8[u] != '?') {
        u_step = WellFormedCharacterLength(utf8 + u, utf8_size - u);
        if (u_step == 0) return false;
      }
    }
    AddCheckpoints(u, g, u + u_step);
    g += g_step;
    u += u_step;
  }
  if (g != gbk_size || u != utf8_size) return false;
  AddCheckpoints(u, g, u + 1);
  return true;
}

// Converts one GBK character at a time, so that each becomes exactly one UTF-8 character.
void RegexSubject::ConvertByCharacter() {
  m_utf8.clear();
  m_checkpoints.clear();
  size_t g = 0;
  while (g < m_gbk.size()) {
    const size_t g_step = GbkCharacterLength(g);
    const std::string character = GbkToUtf8(m_gbk.substr(g, g_step));
    const bool one_character =
        character.size() == 1
            ? static_cast<unsigned char>(character[0]) < 0x80
            : !character.empty() && WellFormedCharacterLength(character.data(),
                                                              character.size()) == character.size();
    const size_t start = m_utf8.size();
    if (one_character) {
      m_utf8.append(character);
    } else {
      m_utf8.push_back('?');
    }
    AddCheckpoints(start, g, m_utf8.size());
    g += g_step;
  }
  AddCheckpoints(m_utf8.size(), g, m_utf8.size() + 1);
}

size_t RegexSubject::GbkOffset(size_t utf8_offset) const {
  if (utf8_offset >= m_utf8.size()) return m_gbk.size();
  const Checkpoint& checkpoint = m_checkpoints[utf8_offset / kSpacing];
  size_t u = checkpoint.utf8_offset;
  size_t g = checkpoint.gbk_offset;
  while (u < utf8_offset) {
    u += Utf8CharacterLength(static_cast<unsigned char>(m_utf8[u]));
    g += GbkCharacterLength(g);
  }
  return g;
}

size_t RegexSubject::NextCharacter(size_t utf8_offset) const {
  if (utf8_offset >= m_utf8.size()) return m_utf8.size() + 1;
  return utf8_offset + Utf8CharacterLength(static_cast<unsigned char>(m_utf8[utf8_offset]));
}

}  // namespace quarn
