/*
 * Turns a backend's pointer and key events into queued messages with the event's time. Each
 * pointer entry point first calls NotePointer, which records the cursor and the window under it
 * and may fire an armed MouseLeave. RouteMouse then moves the event to the capture holder, and
 * Post pushes it onto the core queue. Key events go to the focused window, or to the active one
 * when nothing has focus. m_keys holds the mouse buttons at indexes 1 and 2 and the keyboard keys;
 * MouseKeys and IsKeyDown both read it, and ForgetWindow clears every handle the router keeps for
 * a window.
 */
#include "platform/input_router.h"

#include <cstdlib>
#include <utility>

#include "platform/core_operations.h"
#include "platform/key_translation.h"
#include "platform/platform_core.h"

namespace plat {
namespace {

// These m_keys indexes for the mouse buttons are the same slots that SyncButtonUp clears.
constexpr unsigned kLeftButtonKey = 1;
constexpr unsigned kRightButtonKey = 2;
// The client-area hit code, placed in the low word of SetCursor's lparam.
constexpr LParam kHitClient = 1;

unsigned ButtonKey(InputRouter::Button button) {
  return button == InputRouter::Button::Left ? kLeftButtonKey : kRightButtonKey;
}

}  // namespace

// Example: the pointer at client (10,10) of a window whose client origin is at screen (100,100),
// with capture held by a window at screen (50,50), gives screen (110,110) and client (60,60) of
// the capture holder. A capture handle that is no longer in the window table is ignored.
WindowHandle InputRouter::RouteMouse(WindowHandle window, Point& client) const {
  auto& core = PlatformCore::Instance();
  const WindowHandle capture = core.capture;
  if (!capture || capture == window || !core.Find(capture)) return window;
  const Point screen = window ? ClientToScreen(window, client) : m_cursor;
  client = ScreenToClient(capture, screen);
  return capture;
}

// With the left button and Shift both down, this gives MouseKeyLeft | MouseKeyShift.
WParam InputRouter::MouseKeys() const {
  WParam keys = 0;
  if (m_keys[kLeftButtonKey]) keys |= MouseKeyLeft;
  if (m_keys[kRightButtonKey]) keys |= MouseKeyRight;
  if (m_keys[key::Shift]) keys |= MouseKeyShift;
  if (m_keys[key::Control]) keys |= MouseKeyControl;
  return keys;
}

void InputRouter::Post(WindowHandle window, unsigned message, WParam wparam, LParam lparam,
                       std::uint32_t time) {
  // A window of 0 posts nothing, so a pointer event over no window of ours with no capture yields
  // no message.
  if (!window) return;
  PlatformCore::Instance().Queue().Push({window, message, wparam, lparam, time});
}

WindowHandle InputRouter::KeyboardTarget() const {
  const auto& core = PlatformCore::Instance();
  return core.focus ? core.focus : core.active;
}

// While a window holds the capture the pointer counts as inside it, so an armed leave
// waits for the first pointer event after the capture ended.
void InputRouter::NotePointer(WindowHandle window, Point client) {
  // With no window there is no client origin to convert from, so the last screen position is kept.
  m_cursor = window ? ClientToScreen(window, client) : m_cursor;
  m_pointer_window = window;
  if (m_leave_armed && m_leave_armed != window && !PlatformCore::Instance().capture) {
    Post(m_leave_armed, msg::MouseLeave, 0, 0, 0);
    m_leave_armed = 0;
  }
}

// Only one window can be armed; arming another replaces it without a leave for the first.
void InputRouter::ArmMouseLeave(WindowHandle window) {
  if (m_pointer_window == window) {
    m_leave_armed = window;
  } else {
    Post(window, msg::MouseLeave, 0, 0, 0);
  }
}

void InputRouter::ActivateOnClick(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  const WindowHandle top = core.TopLevelOf(window);
  const WindowRecord* record = core.Find(top);
  // ActivateWindow is also asked to move the keyboard focus into the clicked top-level window.
  if (!record || core.active == top || (record->ex_style & exstyle::NoActivate)) return;
  ActivateWindow(top, true, true);
}

void InputRouter::PointerMoved(WindowHandle window, Point client, std::uint32_t time) {
  NotePointer(window, client);
  // NotePointer and SetCursor use the window really under the pointer; only the MouseMove follows
  // the capture.
  const WindowHandle under = window;
  const WindowHandle target = RouteMouse(window, client);
  // SetCursor goes to the window under the pointer, which answers with the cursor it wants
  // (lparam: the client-area hit code 1 and the mouse message, as window systems give it).
  if (under && !PlatformCore::Instance().capture)
    Post(under, msg::SetCursor, under, kHitClient | static_cast<LParam>(msg::MouseMove) << 16,
         time);
  Post(target, msg::MouseMove, MouseKeys(), MakePointParam(client.x, client.y), time);
}

void InputRouter::ButtonPressed(WindowHandle window, Point client, Button button,
                                std::uint32_t time) {
  NotePointer(window, client);
  // The button is marked down before MouseKeys runs, so the press message's flags already include
  // it.
  m_keys[ButtonKey(button)] = true;
  // A press that the capture takes away from the window under the pointer activates nothing.
  const WindowHandle capture = PlatformCore::Instance().capture;
  if (window && (!capture || capture == window)) ActivateOnClick(window);
  const WindowHandle target = RouteMouse(window, client);
  const LParam point = MakePointParam(client.x, client.y);
  // Right presses skip the double-click bookkeeping, so they neither start nor break a left pair.
  if (button == Button::Right) {
    Post(target, msg::RightButtonDown, MouseKeys(), point, time);
    return;
  }
  // Example: presses at 1000 ms and 1300 ms on one window, 3 px apart, make a double click. A
  // third press at 1450 ms sees m_last_press_was_double and counts as a first press.
  const bool double_click = target && target == m_last_press_window && !m_last_press_was_double &&
                            time - m_last_press_time <= kDoubleClickMs &&
                            std::abs(client.x - m_last_press_point.x) <= kDoubleClickDistance &&
                            std::abs(client.y - m_last_press_point.y) <= kDoubleClickDistance;
  m_last_press_window = target;
  m_last_press_time = time;
  m_last_press_point = client;
  m_last_press_was_double = double_click;
  // The pair is tracked whatever the class style. A window without ClassDoubleClicks gets
  // LeftButtonDown for the second press too, yet the third press still starts a new pair.
  const WindowRecord* record = PlatformCore::Instance().Find(target);
  const bool wants_double = record && (record->class_style & ClassDoubleClicks);
  Post(target, double_click && wants_double ? msg::LeftButtonDoubleClick : msg::LeftButtonDown,
       MouseKeys(), point, time);
}

void InputRouter::ButtonReleased(WindowHandle window, Point client, Button button,
                                 std::uint32_t time) {
  NotePointer(window, client);
  // The button is cleared before MouseKeys, so the up message no longer lists it.
  m_keys[ButtonKey(button)] = false;
  const WindowHandle target = RouteMouse(window, client);
  Post(target, button == Button::Left ? msg::LeftButtonUp : msg::RightButtonUp, MouseKeys(),
       MakePointParam(client.x, client.y), time);
}

void InputRouter::WheelTurned(WindowHandle window, Point client, int delta, std::uint32_t time) {
  NotePointer(window, client);
  const WindowHandle target = RouteMouse(window, client);
  // Only the low 16 bits of delta go into the high word; for example -120 becomes 0xFF88. The
  // lparam carries the screen position, not the client one.
  const WParam wparam =
      MouseKeys() | (static_cast<WParam>(static_cast<std::uint16_t>(delta)) << 16);
  Post(target, msg::MouseWheel, wparam, MakePointParam(m_cursor.x, m_cursor.y), time);
}

void InputRouter::PointerLeft(WindowHandle window) {
  // A leave for a window the pointer has already moved out of is ignored, so it does not clear the
  // newer pointer window.
  if (window && m_pointer_window != window) return;
  NotePointer(0, {});
}

void InputRouter::KeyPressed(unsigned virtual_key, std::uint32_t typed, std::uint32_t time) {
  // The key code is masked to 0xFF to index the 256-entry table. A key already down counts as a
  // repeat and sets bit 30 of lparam.
  const bool repeat = m_keys[virtual_key & 0xFF];
  m_keys[virtual_key & 0xFF] = true;
  // With Alt held (and Ctrl not, which would make it AltGr) keys are system keys.
  const bool system = m_keys[key::Alt] && !m_keys[key::Control];
  Post(KeyboardTarget(), system ? msg::SysKeyDown : msg::KeyDown, virtual_key,
       PackKeyParam(1, typed) | (repeat ? LParam{1} << 30 : 0), time);
}

void InputRouter::KeyReleased(unsigned virtual_key, std::uint32_t time) {
  m_keys[virtual_key & 0xFF] = false;
  // Releasing Alt itself still yields SysKeyUp, even though its slot was cleared just above.
  const bool system = (m_keys[key::Alt] || virtual_key == key::Alt) && !m_keys[key::Control];
  Post(KeyboardTarget(), system ? msg::SysKeyUp : msg::KeyUp, virtual_key, 1, time);
}

void InputRouter::SyncModifiers(bool shift, bool control, bool alt) {
  m_keys[key::Shift] = shift;
  m_keys[key::Control] = control;
  m_keys[key::Alt] = alt;
}

void InputRouter::CharacterTyped(std::uint32_t code_point, std::uint32_t time) {
  Post(KeyboardTarget(), msg::Char, code_point, 1, time);
}

void InputRouter::TextCommitted(const std::string& utf8, std::uint32_t time) {
  WindowRecord* record = PlatformCore::Instance().Find(KeyboardTarget());
  if (!record || utf8.empty()) return;
  // DispatchMessage moves the front of pending_ime_texts into ime_text when this ImeComposition is
  // dispatched. Empty text posts nothing.
  record->pending_ime_texts.push_back(utf8);
  Post(record->handle, msg::ImeComposition, 0, ImeResultString, time);
}

void InputRouter::FilesDropped(WindowHandle window, std::vector<std::string> paths,
                               std::uint32_t time) {
  auto& core = PlatformCore::Instance();
  const WindowRecord* record = core.Find(window);
  if (!record || !record->accepts_files || paths.empty()) return;
  // The id from AddDrop travels in wparam; DispatchMessage calls ForgetDrop with it after the
  // procedure runs.
  Post(window, msg::DropFiles, core.AddDrop(window, std::move(paths)), 0, time);
}

bool InputRouter::IsKeyDown(unsigned virtual_key) const {
  // Here the key code is range-checked, not masked, so codes from 256 upward read as up.
  return virtual_key < m_keys.size() && m_keys[virtual_key];
}

void InputRouter::ForgetWindow(WindowHandle window) {
  if (m_pointer_window == window) m_pointer_window = 0;
  if (m_leave_armed == window) m_leave_armed = 0;
  if (m_last_press_window == window) m_last_press_window = 0;
}

// Every field returns to its default: key state, cursor, armed leave and double-click history.
void InputRouter::Reset() { *this = InputRouter(); }

}  // namespace plat
