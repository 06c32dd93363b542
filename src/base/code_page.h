#pragma once
// Conversions between the GBK code page (936), in which every text of the program is held,
// and UTF-8, which web pages, the database, the terminal and the window system speak.
// Characters GBK cannot hold, and invalid input bytes, come out as "?"; nothing ever fails.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarn {

std::string Utf8ToGbk(std::string_view utf8);

// Every GBK character (see GbkCharacterLength) becomes exactly one UTF-8 character: itself
// when it is ASCII, its Unicode character, or "?" when it has none. Callers that map offsets
// between the two forms rely on this.
std::string GbkToUtf8(std::string_view gbk);

// The byte length of the GBK character at `offset`: 2 for a lead byte (0x81-0xFE) followed by
// a trail byte (0x40-0xFE except 0x7F), else 1.
inline std::size_t GbkCharacterLength(std::string_view gbk, std::size_t offset) {
  const auto lead = static_cast<unsigned char>(gbk[offset]);
  if (lead < 0x81 || lead == 0xFF || offset + 1 >= gbk.size()) return 1;
  const auto trail = static_cast<unsigned char>(gbk[offset + 1]);
  return (trail >= 0x40 && trail != 0x7F && trail != 0xFF) ? 2 : 1;
}

// The building blocks of GbkToUtf8, for callers that convert and keep track of offsets in
// one pass: the length of the ASCII run that starts at `offset` (the same bytes in both
// code pages), and the conversion of the one non-ASCII character at `offset`, appended to
// `utf8`; it returns the character's GBK length.
std::size_t AsciiRunLength(std::string_view text, std::size_t offset);
std::size_t AppendGbkCharacterAsUtf8(std::string& utf8, std::string_view gbk, std::size_t offset);

}  // namespace quarn
