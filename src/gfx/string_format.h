#pragma once
// StringFormat: how a text is placed in its layout rectangle, with GDI+'s values so that the
// toolkit's stored settings carry over unchanged:
//   alignment / line_alignment: 0 near (left / top), 1 centre, 2 far (right / bottom);
//   trimming: 0 none, 1 character, 2 word (cut at the edge), 3 ellipsis character,
//             4 ellipsis word (both end in "…"), 5 ellipsis path ("…" in the middle);
//   flags: bit set of StringFormatFlags; kNoWrap keeps every paragraph on one line, kNoClip
//          lets the text spill out of the layout rectangle, kLineLimit shows only whole lines.
// The remaining GDI+ flags (no font fallback, measure trailing spaces) are accepted and change
// nothing here: fallback always happens and trailing spaces are always measured.

#include <cstdint>

namespace quarn::gfx {

enum class TextAlign : int { Near = 0, Center = 1, Far = 2 };

enum class Trimming : int {
  None = 0,
  Character = 1,
  Word = 2,
  EllipsisCharacter = 3,
  EllipsisWord = 4,
  EllipsisPath = 5,
};

enum StringFormatFlags : std::uint32_t {
  kNoFontFallback = 0x400,
  kMeasureTrailingSpaces = 0x800,
  kNoWrap = 0x1000,
  kLineLimit = 0x2000,
  kNoClip = 0x4000,
};

struct StringFormat {
  TextAlign alignment = TextAlign::Near;
  TextAlign line_alignment = TextAlign::Near;
  Trimming trimming = Trimming::None;
  std::uint32_t flags = 0;

  bool NoWrap() const { return (flags & kNoWrap) != 0; }
  bool NoClip() const { return (flags & kNoClip) != 0; }
  bool LineLimit() const { return (flags & kLineLimit) != 0; }
  bool operator==(const StringFormat&) const = default;
};

}  // namespace quarn::gfx
