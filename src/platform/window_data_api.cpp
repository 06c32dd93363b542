// What a window carries: title, styles, procedure and named properties.
#include <string>

#include "platform/platform.h"
#include "platform/platform_core.h"

namespace plat {

bool SetWindowText(WindowHandle window, std::string_view utf8) {
  if (!IsWindow(window)) return false;
  // The copy gives a NUL-terminated string; its pointer is valid only while SendMessage runs. The
  // title is not stored here: GetWindowText reads record->title, which depends on what the SetText
  // handler does.
  const std::string text(utf8);
  // The result is whatever the handler returns, read as nonzero for success.
  return SendMessage(window, msg::SetText, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

std::string GetWindowText(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->title : std::string();
}

std::uint32_t GetStyle(WindowHandle window, StyleKind kind) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  // An unknown window reads as style 0.
  if (!record) return 0;
  return kind == StyleKind::Style ? record->style : record->ex_style;
}

void SetStyle(WindowHandle window, StyleKind kind, std::uint32_t value) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return;
  std::uint32_t& stored = kind == StyleKind::Style ? record->style : record->ex_style;
  // Writing the same value sends nothing.
  if (stored == value) return;
  const std::uint32_t old = stored;
  stored = value;
  // The backend learns of a Topmost change before StyleChanged is sent; wparam tells the handler
  // which kind changed.
  if (kind == StyleKind::ExStyle && ((old ^ value) & exstyle::Topmost))
    core.System()->SetTopmostNative(*record, (value & exstyle::Topmost) != 0);
  SendMessage(window, msg::StyleChanged, static_cast<WParam>(kind), 0);
}

WindowProc SetWindowProc(WindowHandle window, WindowProc procedure) {
  WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return nullptr;
  const WindowProc previous = record->procedure;
  // Passing null resets the procedure to DefaultWindowProc; the previous procedure is returned so
  // it can be chained through CallWindowProc.
  record->procedure = procedure ? procedure : &DefaultWindowProc;
  return previous;
}

LResult CallWindowProc(WindowProc previous, WindowHandle window, unsigned message, WParam wparam,
                       LParam lparam) {
  return (previous ? previous : &DefaultWindowProc)(window, message, wparam, lparam);
}

void SetProp(WindowHandle window, std::string_view name, std::uintptr_t value) {
  WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return;
  // The std::less<> comparator lets find take the string_view without building a std::string; a
  // std::string is made only when a new name is added.
  const auto found = record->properties.find(name);
  if (found != record->properties.end()) {
    found->second = value;
  } else {
    record->properties.emplace(std::string(name), value);
  }
}

std::uintptr_t GetProp(WindowHandle window, std::string_view name) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return 0;
  const auto found = record->properties.find(name);
  // A missing property and a property stored as 0 both read as 0.
  return found == record->properties.end() ? 0 : found->second;
}

std::uintptr_t RemoveProp(WindowHandle window, std::string_view name) {
  WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return 0;
  const auto found = record->properties.find(name);
  // Removing a missing name, or removing from an unknown window, returns 0 and changes nothing.
  if (found == record->properties.end()) return 0;
  const std::uintptr_t value = found->second;
  record->properties.erase(found);
  return value;
}

bool RegisterWindowClass(const WindowClass& window_class) {
  return PlatformCore::Instance().RegisterClass(window_class);
}

}  // namespace plat
