// Capture, keyboard focus, activation and pointer state.
#include "platform/core_operations.h"
#include "platform/platform.h"
#include "platform/platform_core.h"

namespace plat {
namespace {

// Moves the keyboard focus: KillFocus to the old holder, then SetFocus to the new one.
WindowHandle MoveFocus(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  const WindowHandle old = core.focus;
  if (old == window) return old;
  core.focus = window;
  if (old) SendMessage(old, msg::KillFocus, window, 0);
  if (window && core.focus == window) SendMessage(window, msg::SetFocus, old, 0);
  return old;
}

}  // namespace

// Activation order: the old window gets NcActivate(0) and Activate(0, new), the new one
// NcActivate(1) and Activate(1, old); the keyboard focus then moves into the new window
// (KillFocus to the old holder, SetFocus to the new) unless it is already inside it.
WindowHandle ActivateWindow(WindowHandle window, bool tell_system, bool move_focus) {
  auto& core = PlatformCore::Instance();
  const WindowHandle top = window ? core.TopLevelOf(window) : 0;
  const WindowHandle old = core.active;
  if (old == top) return old;
  core.active = top;
  if (old) {
    SendMessage(old, msg::NcActivate, 0, 0);
    SendMessage(old, msg::Activate, 0, static_cast<LParam>(top));
  }
  if (top && core.active == top) {
    SendMessage(top, msg::NcActivate, 1, 0);
    SendMessage(top, msg::Activate, 1, static_cast<LParam>(old));
    WindowRecord* record = core.Find(top);
    if (tell_system && record && core.System()) core.System()->ActivateNative(*record);
  }
  if (move_focus && core.active == top && (!top || core.TopLevelOf(core.focus) != top))
    MoveFocus(top);
  return old;
}

WindowHandle SetCapture(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  const WindowHandle old = core.capture;
  if (core.Find(window)) core.capture = window;
  return old;
}

bool ReleaseCapture() {
  PlatformCore::Instance().capture = 0;
  return true;
}

WindowHandle GetCapture() { return PlatformCore::Instance().capture; }

WindowHandle SetFocus(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  if (window && !core.Find(window)) return 0;
  if (window && core.active != core.TopLevelOf(window)) ActivateWindow(window, true, false);
  return MoveFocus(window);
}

WindowHandle GetFocus() { return PlatformCore::Instance().focus; }

WindowHandle SetActiveWindow(WindowHandle window) {
  if (window && !IsWindow(window)) return 0;
  return ActivateWindow(window, true, true);
}

WindowHandle GetActiveWindow() { return PlatformCore::Instance().active; }

bool SetForegroundWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  ActivateWindow(window, true, true);
  return true;
}

bool TrackMouseLeave(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  if (!core.Find(window)) return false;
  core.Router().ArmMouseLeave(window);
  return true;
}

bool IsKeyDown(unsigned virtual_key) {
  return PlatformCore::Instance().Router().IsKeyDown(virtual_key);
}

Point GetCursorPos() {
  auto& core = PlatformCore::Instance();
  if (WindowSystem* system = core.System()) {
    if (const auto position = system->CursorPosition()) return *position;
  }
  return core.Router().CursorPosition();
}

void BeginMoveDrag(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (record && !record->IsChild()) core.System()->BeginMoveDrag(*record);
}

}  // namespace plat
