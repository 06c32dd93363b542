#pragma once
// RegexSubject is the UTF-8 form of a GBK subject text, as the matcher searches it, together
// with the way back: the GBK byte offset of any character boundary of the UTF-8 form.
// GbkToUtf8 turns every GBK character (GbkCharacterLength) into exactly one UTF-8 character,
// so offsets are mapped by counting characters from the nearest checkpoint.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class RegexSubject {
 public:
  // `gbk` must outlive the RegexSubject.
  explicit RegexSubject(std::string_view gbk);

  const std::string& Utf8() const { return m_utf8; }
  // The GBK byte offset of the character that starts at `utf8_offset` (a character boundary,
  // or the end of the text).
  size_t GbkOffset(size_t utf8_offset) const;
  // The boundary after the character that starts at `utf8_offset`.
  size_t NextCharacter(size_t utf8_offset) const;

 private:
  struct Checkpoint {
    size_t utf8_offset;
    size_t gbk_offset;
  };

  void AddCheckpoints(size_t utf8_offset, size_t gbk_offset, size_t next_utf8_offset);

  std::string_view m_gbk;
  std::string m_utf8;
  // m_checkpoints[k] is the last character boundary at or before UTF-8 offset k * kSpacing.
  std::vector<Checkpoint> m_checkpoints;
};

}  // namespace quarn
