#pragma once
// Turns the pointer and keyboard events of a backend into the messages a window system
// delivers: routing by capture and focus, activation on click, the double-click rule of
// ClassDoubleClicks, SetCursor before pointer moves, armed MouseLeave, and the key state.
// Both backends feed it, so real and injected input produce the same message sequences.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

class InputRouter {
 public:
  enum class Button { Left, Right };

  // `window` is the window under the pointer (0: no window of ours) and `client` the pointer
  // in its client coordinates.
  void PointerMoved(WindowHandle window, Point client, std::uint32_t time);
  void ButtonPressed(WindowHandle window, Point client, Button button, std::uint32_t time);
  void ButtonReleased(WindowHandle window, Point client, Button button, std::uint32_t time);
  void WheelTurned(WindowHandle window, Point client, int delta, std::uint32_t time);
  // The pointer left `window` (0: left every window).
  void PointerLeft(WindowHandle window);

  // Keys go to the focused window (or the active one). `typed` is the character the native
  // event produced, 0 when none.
  void KeyPressed(unsigned virtual_key, std::uint32_t typed, std::uint32_t time);
  void KeyReleased(unsigned virtual_key, std::uint32_t time);
  // Modifier state as a native event reports it (keeps IsKeyDown right when a modifier was
  // pressed or released outside our windows).
  void SyncModifiers(bool shift, bool control, bool alt);
  // A button went up without a message (a window-move drag consumed the release).
  void SyncButtonUp(Button button) { m_keys[button == Button::Left ? 1 : 2] = false; }
  void CharacterTyped(std::uint32_t code_point, std::uint32_t time);
  void TextCommitted(const std::string& utf8, std::uint32_t time);
  void FilesDropped(WindowHandle window, std::vector<std::string> paths, std::uint32_t time);

  // One MouseLeave for when the pointer leaves `window`; at once when it is not there now.
  void ArmMouseLeave(WindowHandle window);
  bool IsKeyDown(unsigned virtual_key) const;
  Point CursorPosition() const { return m_cursor; }
  void ForgetWindow(WindowHandle window);
  void Reset();

 private:
  // The capture holder when there is one, else `window`; `client` is converted to it.
  WindowHandle RouteMouse(WindowHandle window, Point& client) const;
  WParam MouseKeys() const;
  void Post(WindowHandle window, unsigned message, WParam wparam, LParam lparam,
            std::uint32_t time);
  WindowHandle KeyboardTarget() const;
  void NotePointer(WindowHandle window, Point client);
  void ActivateOnClick(WindowHandle window);

  std::array<bool, 256> m_keys{};
  Point m_cursor;
  WindowHandle m_pointer_window = 0;
  WindowHandle m_leave_armed = 0;

  // The double-click rule: a second left press on the same window, within the time and
  // distance below of the first, is a double click; the press after it starts anew.
  static constexpr std::uint32_t kDoubleClickMs = 500;
  static constexpr int kDoubleClickDistance = 4;
  WindowHandle m_last_press_window = 0;
  std::uint32_t m_last_press_time = 0;
  Point m_last_press_point;
  bool m_last_press_was_double = false;
};

}  // namespace plat
