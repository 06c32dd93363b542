#pragma once
// Which character a key types. A KeyDown carries the character its native event produced
// (bits 32 and up of lparam, see platform.h); TranslateMessage turns it into Char. Keys
// without one (synthetic messages) are read on a US keyboard layout with the Shift state.

#include <cstdint>

#include "platform/platform.h"

namespace plat {

// KeyDown lparam: repeat count in the low 16 bits, typed code point from bit 32.
LParam PackKeyParam(unsigned repeat, std::uint32_t typed);
std::uint32_t TypedCharacterOf(LParam lparam);

// The character of a key press: control characters for Ctrl combinations (Ctrl+A = 1 ...
// Ctrl+Z = 26), the fixed characters of Return, Tab, Back, Escape and Space, otherwise
// `typed`, otherwise the US layout's character. 0 when the press types nothing.
std::uint32_t CharacterForKey(unsigned virtual_key, std::uint32_t typed, bool shift,
                              bool control);

// The key (and whether Shift is needed) that types a character on a US layout; key::Packet
// for characters no key types.
struct KeyStroke {
  unsigned virtual_key = 0;
  bool shift = false;
};
KeyStroke KeyStrokeForCharacter(std::uint32_t code_point);

}  // namespace plat
