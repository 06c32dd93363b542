// TranslateMessage: which Char (or SysChar) a key press adds to the queue.
#include "headless_fixture.h"
#include "platform/key_translation.h"

namespace plat::testing {
namespace {

struct KeyCase {
  unsigned virtual_key;
  // typed stands for the character a keyboard layout attached to the key event; when it is
  // nonzero, translation prefers it over the US reading of the virtual key.
  std::uint32_t typed;  // the character the native event carried, 0 for none
  bool shift;
  bool control;
  WParam expected;      // 0: no Char
};

class TranslateMessageTest : public HeadlessTest,
                             public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TranslateMessageTest, KeyDownTypesTheExpectedCharacter) {
  const KeyCase& key_case = GetParam();
  const WindowHandle window = MakeWindow();
  SetFocus(window);
  // Modifiers are pressed through real injected events and pumped, then the log is cleared, so
  // only the Char that translation adds gets counted.
  if (key_case.shift) headless::KeyDown(key::Shift);
  if (key_case.control) headless::KeyDown(key::Control);
  headless::PumpMessages();
  Log().clear();

  // The KeyDown is built by hand and never queued; the layout character travels in its packed
  // lparam.
  const Message key_down{window, msg::KeyDown, key_case.virtual_key,
                         PackKeyParam(1, key_case.typed), 0};
  // TranslateMessage returns true exactly when it queues a Char.
  EXPECT_EQ(TranslateMessage(key_down), key_case.expected != 0);
  headless::PumpMessages();
  const auto chars = Only({msg::Char});
  if (key_case.expected == 0) {
    EXPECT_TRUE(chars.empty());
  } else {
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].wparam, key_case.expected);
  }
}

// Control with a letter gives the letter's position, 1 to 26, with or without Shift. Control+1,
// arrow keys and Delete give no Char. Return, Tab, Back and Escape give their control codes.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateMessageTest,
    ::testing::Values(KeyCase{'A', 0, false, false, 'a'}, KeyCase{'A', 0, true, false, 'A'},
                      KeyCase{'1', 0, true, false, '!'}, KeyCase{0xBD, 0, true, false, '_'},
                      KeyCase{'A', 0, false, true, 1}, KeyCase{'C', 0, false, true, 3},
                      KeyCase{'V', 0, false, true, 22}, KeyCase{'X', 0, false, true, 24},
                      KeyCase{'Z', 0, true, true, 26}, KeyCase{'1', 0, false, true, 0},
                      KeyCase{key::Return, 0, false, false, 13},
                      KeyCase{key::Tab, 0, false, false, 9},
                      KeyCase{key::Back, 0, false, false, 8},
                      KeyCase{key::Escape, 0, false, false, 27},
                      KeyCase{key::Left, 0, false, false, 0},
                      KeyCase{key::Delete, 0, false, false, 0},
                      // A layout's own character wins over the US reading of the key.
                      KeyCase{'Q', 'a', false, false, 'a'},
                      KeyCase{key::Packet, 0xE9, false, false, 0xE9},
                      KeyCase{'C', 'c', false, true, 3}));

// Every printable ASCII character from 0x20 to 0x7E maps to a key stroke that maps back to it. A
// character outside ASCII gets Packet instead.
TEST(KeyTranslation, KeyStrokesForCharactersRoundTripOnTheUsLayout) {
  for (std::uint32_t character = 0x20; character < 0x7F; ++character) {
    const KeyStroke stroke = KeyStrokeForCharacter(character);
    EXPECT_EQ(CharacterForKey(stroke.virtual_key, 0, stroke.shift, false), character)
        << static_cast<char>(character);
  }
  EXPECT_EQ(KeyStrokeForCharacter(0x78C1).virtual_key, key::Packet);
}

}  // namespace
}  // namespace plat::testing
