/*
 * Maps between virtual keys and characters in both directions. PackKeyParam and TypedCharacterOf
 * carry a native key event's character in bits 32 and up of a KeyDown lparam. CharacterForKey
 * tries, in order, the Ctrl control codes, the fixed keys, the native character and then the US
 * layout. KeyStrokeForCharacter inverts the same US tables for synthetic typing, so editing
 * kPunctuationKeys or kShiftedDigits changes both directions.
 */
#include "platform/key_translation.h"

#include <array>
#include <string_view>

namespace plat {
namespace {

// Keys of the US layout that type punctuation: key code, plain character, shifted character.
struct PunctuationKey {
  unsigned virtual_key;
  char plain;
  char shifted;
};
constexpr std::array<PunctuationKey, 11> kPunctuationKeys{{
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
}};
// The table is indexed by digit: entry 1 is '!', so Shift+'1' types '!', and '!' maps back to key
// '1' with Shift.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

constexpr unsigned kNumpad0 = 0x60, kNumpad9 = 0x69, kMultiply = 0x6A, kAdd = 0x6B,
                   kSubtract = 0x6D, kDecimal = 0x6E, kDivide = 0x6F;

std::uint32_t FixedCharacter(unsigned virtual_key) {
  switch (virtual_key) {
    case key::Back: return 0x08;
    case key::Tab: return 0x09;
    case key::Return: return 0x0D;
    case key::Escape: return 0x1B;
    case key::Space: return 0x20;
    default: return 0;
  }
}

std::uint32_t ControlCharacter(unsigned virtual_key) {
  // Example: Ctrl+C gives 'C' - 'A' + 1 = 3.
  if (virtual_key >= 'A' && virtual_key <= 'Z') return virtual_key - 'A' + 1;
  switch (virtual_key) {
    case 0xDB: return 0x1B;  // Ctrl+[
    case 0xDC: return 0x1C;  // Ctrl+backslash
    case 0xDD: return 0x1D;  // Ctrl+]
    case key::Back: return 0x7F;
    case key::Return: return 0x0A;
    case key::Escape: return 0x1B;
    case key::Space: return 0x20;
    default: return 0;
  }
}

std::uint32_t UsLayoutCharacter(unsigned virtual_key, bool shift) {
  // Letter key codes equal the upper-case characters, so a key without Shift is shifted down to
  // lower case. The numpad lines below ignore Shift.
  if (virtual_key >= 'A' && virtual_key <= 'Z')
    return shift ? virtual_key : virtual_key - 'A' + 'a';
  if (virtual_key >= '0' && virtual_key <= '9')
    return shift ? static_cast<unsigned char>(kShiftedDigits[virtual_key - '0']) : virtual_key;
  if (virtual_key >= kNumpad0 && virtual_key <= kNumpad9) return '0' + virtual_key - kNumpad0;
  switch (virtual_key) {
    case kMultiply: return '*';
    case kAdd: return '+';
    case kSubtract: return '-';
    case kDecimal: return '.';
    case kDivide: return '/';
    default: break;
  }
  for (const PunctuationKey& entry : kPunctuationKeys) {
    if (entry.virtual_key == virtual_key)
      return static_cast<unsigned char>(shift ? entry.shifted : entry.plain);
  }
  return 0;
}

}  // namespace

LParam PackKeyParam(unsigned repeat, std::uint32_t typed) {
  static_assert(sizeof(LParam) >= 8, "the typed character travels above bit 32 of lparam");
  // The typed character keeps 21 bits, enough for any code point up to 0x10FFFF, and the repeat
  // count keeps 16. Example: repeat 1 with 'a' (0x61) packs to 0x0000006100000001.
  return static_cast<LParam>((static_cast<std::uint64_t>(typed & 0x1FFFFF) << 32) |
                             (repeat & 0xFFFF));
}

std::uint32_t TypedCharacterOf(LParam lparam) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(lparam) >> 32) & 0x1FFFFF);
}

std::uint32_t CharacterForKey(unsigned virtual_key, std::uint32_t typed, bool shift,
                              bool control) {
  // Ctrl decides alone: Ctrl+Return gives 0x0A rather than 0x0D, and a key without a control code
  // types nothing even when the native event gave a character.
  if (control) return ControlCharacter(virtual_key);
  if (const std::uint32_t fixed = FixedCharacter(virtual_key)) return fixed;
  // The native character comes before the US table, so the user's layout wins for every key that
  // is not fixed.
  if (typed) return typed;
  return UsLayoutCharacter(virtual_key, shift);
}

KeyStroke KeyStrokeForCharacter(std::uint32_t code_point) {
  if (code_point >= 'a' && code_point <= 'z') return {code_point - 'a' + 'A', false};
  if (code_point >= 'A' && code_point <= 'Z') return {code_point, true};
  if (code_point >= '0' && code_point <= '9') return {code_point, false};
  // Both '\n' and '\r' press Return, which FixedCharacter turns back into 0x0D, so a typed '\n'
  // arrives as 0x0D.
  if (code_point == '\n' || code_point == '\r') return {key::Return, false};
  if (code_point == '\t') return {key::Tab, false};
  if (code_point == '\b') return {key::Back, false};
  if (code_point == ' ') return {key::Space, false};
  for (std::size_t digit = 0; digit < kShiftedDigits.size(); ++digit) {
    if (static_cast<unsigned char>(kShiftedDigits[digit]) == code_point)
      return {static_cast<unsigned>('0' + digit), true};
  }
  for (const PunctuationKey& entry : kPunctuationKeys) {
    if (static_cast<unsigned char>(entry.plain) == code_point) return {entry.virtual_key, false};
    if (static_cast<unsigned char>(entry.shifted) == code_point) return {entry.virtual_key, true};
  }
  // key::Packet is the answer for every character that neither the letter, digit, control nor
  // punctuation checks above match.
  return {key::Packet, false};
}

}  // namespace plat
