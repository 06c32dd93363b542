/*
 * Turns GDK key events into the layer's virtual key codes. Letters, digits, keypad digits and F1
 * to F12 are mapped by range arithmetic. Other named keys and US punctuation go through a fixed
 * table. Printable keys are mapped from the symbol the same hardware key gives with no modifiers
 * held.
 */
#include "platform/gtk/gtk_key_map.h"

#include <array>

#include "platform/platform.h"

namespace plat::gtk {
namespace {

struct KeyvalKey {
  guint keyval;
  unsigned virtual_key;
};

// Named keys and the punctuation keys of the US layout (their OEM codes).
constexpr std::array<KeyvalKey, 48> kNamedKeys{{
    {GDK_KEY_BackSpace, key::Back},   {GDK_KEY_Tab, key::Tab},
    {GDK_KEY_ISO_Left_Tab, key::Tab}, {GDK_KEY_Return, key::Return},
    {GDK_KEY_KP_Enter, key::Return},  {GDK_KEY_Shift_L, key::Shift},
    {GDK_KEY_Shift_R, key::Shift},    {GDK_KEY_Control_L, key::Control},
    {GDK_KEY_Control_R, key::Control}, {GDK_KEY_Alt_L, key::Alt},
    {GDK_KEY_Alt_R, key::Alt},        {GDK_KEY_Meta_L, key::Alt},
    {GDK_KEY_Escape, key::Escape},    {GDK_KEY_space, key::Space},
    {GDK_KEY_Page_Up, key::PageUp},   {GDK_KEY_Page_Down, key::PageDown},
    {GDK_KEY_End, key::End},          {GDK_KEY_Home, key::Home},
    {GDK_KEY_Left, key::Left},        {GDK_KEY_Up, key::Up},
    {GDK_KEY_Right, key::Right},      {GDK_KEY_Down, key::Down},
    {GDK_KEY_Insert, key::Insert},    {GDK_KEY_Delete, key::Delete},
    {GDK_KEY_KP_Home, key::Home},     {GDK_KEY_KP_End, key::End},
    {GDK_KEY_KP_Left, key::Left},     {GDK_KEY_KP_Right, key::Right},
    {GDK_KEY_KP_Up, key::Up},         {GDK_KEY_KP_Down, key::Down},
    {GDK_KEY_KP_Delete, key::Delete}, {GDK_KEY_KP_Insert, key::Insert},
    {GDK_KEY_KP_Multiply, 0x6A},      {GDK_KEY_KP_Add, 0x6B},
    {GDK_KEY_KP_Subtract, 0x6D},      {GDK_KEY_KP_Decimal, 0x6E},
    {GDK_KEY_KP_Divide, 0x6F},        {GDK_KEY_semicolon, 0xBA},
    {GDK_KEY_equal, 0xBB},            {GDK_KEY_comma, 0xBC},
    {GDK_KEY_minus, 0xBD},            {GDK_KEY_period, 0xBE},
    {GDK_KEY_slash, 0xBF},            {GDK_KEY_grave, 0xC0},
    {GDK_KEY_bracketleft, 0xDB},      {GDK_KEY_backslash, 0xDC},
    {GDK_KEY_bracketright, 0xDD},     {GDK_KEY_apostrophe, 0xDE},
}};

// Asks the display's keymap what the event's hardware key yields in its layout group with no
// modifiers, so Shift+1 reads as 1; falls back to the event's own symbol when the keymap cannot
// translate it.
guint UnshiftedKeyval(const GdkEventKey& event) {
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode,
                                          static_cast<GdkModifierType>(0), event.group, &keyval,
                                          nullptr, nullptr, nullptr))
    return keyval;
  return event.keyval;
}

unsigned MapKeyval(guint keyval) {
  // Lower and upper case both map to the upper-case ASCII code: GDK_KEY_b gives 'A' + 1 = 'B'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // Keypad digits map from 0x60 upward: keypad 3 gives 0x63.
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return 0x60 + (keyval - GDK_KEY_KP_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return key::F1 + (keyval - GDK_KEY_F1);
  // A linear scan where the first match wins; a symbol found nowhere gives 0.
  for (const KeyvalKey& entry : kNamedKeys) {
    if (entry.keyval == keyval) return entry.virtual_key;
  }
  return 0;
}

}  // namespace

unsigned VirtualKeyOf(const GdkEventKey& event) {
  // Symbols outside the printable range from space to tilde keep their direct mapping. Printable
  // symbols, whose shifted form may differ from the key's own, are mapped again from the unshifted
  // symbol.
  if (const unsigned direct = MapKeyval(event.keyval);
      direct && (event.keyval < GDK_KEY_space || event.keyval > GDK_KEY_asciitilde))
    return direct;  // named keys (Return, arrows, F-keys) whatever the modifiers
  return MapKeyval(UnshiftedKeyval(event));
}

}  // namespace plat::gtk
