// Window lifetime and geometry: creation, destruction, showing, moving and coordinates.
#include <algorithm>

#include "platform/core_operations.h"
#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/web_view.h"
#include "platform/web_view_table.h"

namespace plat {
namespace {

// Clamps right and bottom so the width and height are never negative: {10,10,5,30} becomes
// {10,10,10,30}, width 0.
Rect Normalized(const Rect& rect) {
  return {rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

// Width goes in the low 16 bits and height in the high 16, each masked: 800x600 gives 0x02580320.
LParam SizeParam(const Rect& rect) {
  return static_cast<LParam>((static_cast<std::uint32_t>(rect.Height() & 0xFFFF) << 16) |
                             static_cast<std::uint32_t>(rect.Width() & 0xFFFF));
}

// Stores a new rectangle and reports it: Move always, Size when the size changed.
void ApplyRect(WindowHandle window, const Rect& rect, bool tell_system) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return;
  const Rect old = record->rect;
  // tell_system is false when the backend itself reported the move, so the change is not echoed
  // back to it.
  record->rect = Normalized(rect);
  if (tell_system && core.System()) core.System()->MoveNative(*record);
  // Read after MoveNative, so Move and Size report whatever the record holds at that point.
  const Rect now = record->rect;
  // Web views inside a Child window follow it: they are placed in its top-level.
  if (record->IsChild()) {
    WebViewTable& views = WebViewTable::Instance();
    // MoveWebView recomputes each view's top-level placement from its stored client rectangle.
    for (WebViewHandle view : views.ViewsOf(window)) MoveWebView(view, views.Find(view)->rect);
  }
  SendMessage(window, msg::Move, 0, MakePointParam(now.left, now.top));
  // A pure move sends only Move; Size follows only when the width or height differs.
  if (now.Width() != old.Width() || now.Height() != old.Height())
    SendMessage(window, msg::Size, 0, SizeParam(now));
}

// After a window stopped being usable (hidden, minimised, destroyed): give activation back
// to its owner, or to nothing.
void HandActivationOn(WindowHandle window, WindowHandle owner) {
  auto& core = PlatformCore::Instance();
  // Capture anywhere inside this top-level, its Child windows included, is released.
  if (core.capture && core.TopLevelOf(core.capture) == window) core.capture = 0;
  // Only the active window hands activation on; for any other window nothing more changes.
  if (core.active != window) return;
  const WindowRecord* owner_record = core.Find(owner);
  // The owner gets activation only if it exists, is visible and is not minimised; otherwise
  // activation goes to 0.
  const bool owner_usable = owner_record && owner_record->visible && !owner_record->minimized;
  ActivateWindow(owner_usable ? owner : 0, owner_usable, true);
}

// Does nothing unless the window is minimised; otherwise it clears both the flag and the style bit
// and tells the backend.
void Unminimize(WindowRecord& record) {
  if (!record.minimized) return;
  record.minimized = false;
  record.style &= ~style::Minimize;
  if (auto* system = PlatformCore::Instance().System()) system->MinimizeNative(record, false);
}

bool ShowVisible(WindowHandle window, bool activate) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return false;
  Unminimize(*record);
  const bool was_visible = record->visible;
  record->visible = true;
  record->style |= style::Visible;
  // ShowNative is called even for an already visible window, but ShowWindow is sent only on the
  // hidden-to-visible change.
  core.System()->ShowNative(*record, true);
  if (!was_visible) SendMessage(window, msg::ShowWindow, 1, 0);
  // Looked up again because the ShowWindow handler may have destroyed the window.
  record = core.Find(window);
  // Child windows and NoActivate windows are shown without taking activation.
  if (record && activate && !record->IsChild() && !(record->ex_style & exstyle::NoActivate))
    ActivateWindow(window, true, true);
  return true;
}

void Maximize(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record || record->maximized) return;
  // The defaults fill the work area. Example: work area {0,0,1920,1040} gives position (0,0) and
  // size 1920x1040, so an unchanged reply yields {0,0,1920,1040}.
  const Rect work = core.System()->WorkArea();
  MinMaxInfo limits;
  limits.max_position = {work.left, work.top};
  limits.max_size = {work.Width(), work.Height()};
  limits.max_track_size = limits.max_size;
  // The GetMinMaxInfo handler may change the limits in place before they are applied.
  SendMessage(window, msg::GetMinMaxInfo, 0, reinterpret_cast<LParam>(&limits));
  record = core.Find(window);
  if (!record) return;
  // The pre-maximise rectangle is saved only after the handler ran and the window still exists.
  record->restore_rect = record->rect;
  record->maximized = true;
  record->style |= style::Maximize;
  ApplyRect(window,
            {limits.max_position.x, limits.max_position.y,
             limits.max_position.x + limits.max_size.x, limits.max_position.y + limits.max_size.y},
            true);
}

void Restore(WindowHandle window) {
  WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return;
  // Unminimises first, so a minimised window that is not maximised only comes back up.
  Unminimize(*record);
  if (!record->maximized) return;
  record->maximized = false;
  record->style &= ~style::Maximize;
  ApplyRect(window, record->restore_rect, true);
}

}  // namespace

WindowHandle CreateWindow(const WindowCreation& creation) {
  auto& core = PlatformCore::Instance();
  const WindowClass* window_class = core.FindClass(creation.class_name);
  // Fails with 0 when there is no backend or the class is not registered.
  if (!core.System() || !window_class) return 0;
  const bool child = (creation.style & style::Child) != 0;
  // A Child window, or any window naming a parent, fails unless that parent is found.
  if ((child || creation.parent) && !core.Find(creation.parent)) return 0;

  WindowRecord& record = core.AddWindow();
  const WindowHandle window = record.handle;
  record.class_name = window_class->name;
  record.class_style = window_class->class_style;
  record.class_cursor = window_class->cursor;
  record.procedure = window_class->procedure ? window_class->procedure : &DefaultWindowProc;
  // Visible, Minimize and Maximize are stripped here; only Visible is acted on, through
  // ShowVisible after Create, so the Create handler sees a hidden window.
  record.style = creation.style & ~(style::Visible | style::Minimize | style::Maximize);
  record.ex_style = creation.ex_style;
  record.rect = Normalized(creation.rect);
  record.restore_rect = record.rect;
  record.title = creation.title;
  record.parent = creation.parent;
  // If the backend cannot make the native window, the record is erased and nothing is sent.
  if (!core.System()->CreateNative(record)) {
    core.EraseWindow(window);
    return 0;
  }
  const LResult created =
      SendMessage(window, msg::Create, 0, reinterpret_cast<LParam>(&creation));
  // The Create handler may have destroyed the window; a reply of -1 refuses creation and destroys
  // it.
  if (!core.Find(window)) return 0;
  if (created == -1) {
    DestroyWindow(window);
    return 0;
  }
  if (creation.style & style::Visible) {
    const bool activate = !(creation.ex_style & exstyle::NoActivate);
    ShowVisible(window, activate);
  }
  // Showing and activating run handlers that may destroy the window, so it is checked once more.
  return core.Find(window) ? window : 0;
}

bool DestroyWindow(WindowHandle window) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  // The destroying flag makes nested calls for the same window, for example from its own handlers,
  // return false.
  if (!record || record->destroying) return false;
  record->destroying = true;
  const WindowHandle owner = record->parent;
  const bool child = record->IsChild();

  // Owned top-level windows go before their owner, child windows after its Destroy.
  for (WindowHandle dependant : core.WindowsWithParent(window)) {
    const WindowRecord* dependant_record = core.Find(dependant);
    if (dependant_record && !dependant_record->IsChild()) DestroyWindow(dependant);
  }
  // Looked up again because destroying the owned windows ran their handlers.
  if ((record = core.Find(window)) && record->visible) {
    record->visible = false;
    core.System()->ShowNative(*record, false);
  }
  if (core.focus == window) core.focus = 0;
  // Only top-level windows hand activation on; a Child window just gives up focus, activation and
  // capture.
  if (!child) HandActivationOn(window, owner);
  if (core.active == window) core.active = 0;
  if (core.capture == window) core.capture = 0;

  // Destroy is sent while the record still exists, so the handler can still query the window.
  SendMessage(window, msg::Destroy, 0, 0);
  // Read again: the Destroy handler may have made windows under this one, which must not
  // outlive it with a parent that no longer exists.
  for (WindowHandle dependant : core.WindowsWithParent(window)) DestroyWindow(dependant);

  // Web views, timers and routing are dropped before the record, so no Timer message or view event
  // can reach a window that is gone.
  for (WebViewHandle view : WebViewTable::Instance().ViewsOf(window)) DestroyWebView(view);
  core.Timers().KillAllOf(window);
  core.Router().ForgetWindow(window);
  // Cleared again because the Destroy handler or the dependants' handlers may have set them back
  // to this window.
  if (core.focus == window) core.focus = 0;
  if (core.active == window) core.active = 0;
  if (core.capture == window) core.capture = 0;
  if ((record = core.Find(window))) core.System()->DestroyNative(*record);
  core.EraseWindow(window);
  return true;
}

bool IsWindow(WindowHandle window) { return PlatformCore::Instance().Find(window) != nullptr; }

bool ShowWindow(WindowHandle window, ShowCommand command) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return false;
  switch (command) {
    case ShowCommand::Hide: {
      // Hiding a window that is already hidden succeeds without a message.
      if (!record->visible) return true;
      record->visible = false;
      record->style &= ~style::Visible;
      core.System()->ShowNative(*record, false);
      // The owner is read before the message, because the handler may destroy the window.
      const WindowHandle owner = record->parent;
      SendMessage(window, msg::ShowWindow, 0, 0);
      // Focus inside the hidden window is dropped here only when the window is not active; for the
      // active window, HandActivationOn moves activation to the owner.
      if (core.focus && core.TopLevelOf(core.focus) == window && core.active != window)
        SetFocus(0);
      HandActivationOn(window, owner);
      return true;
    }
    case ShowCommand::ShowNormal:
      return ShowVisible(window, true);
    case ShowCommand::ShowNoActivate:
      return ShowVisible(window, false);
    case ShowCommand::Minimize: {
      // A hidden window is first shown without activation, then minimised. An already minimised
      // window returns true, and a window destroyed meanwhile returns false.
      if (!record->visible) ShowVisible(window, false);
      if (!(record = core.Find(window)) || record->minimized) return record != nullptr;
      record->minimized = true;
      record->style |= style::Minimize;
      core.System()->MinimizeNative(*record, true);
      // Minimising hands activation to nothing rather than to the owner.
      HandActivationOn(window, 0);
      return true;
    }
    case ShowCommand::Maximize:
      Maximize(window);
      // ShowVisible also unminimises, so maximising a minimised window brings it up maximised.
      return ShowVisible(window, true);
    case ShowCommand::Restore:
      Restore(window);
      return ShowVisible(window, true);
  }
  // A command value outside the enum reaches here and fails.
  return false;
}

bool IsWindowVisible(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record && record->visible;
}

bool IsMinimized(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record && record->minimized;
}

bool IsMaximized(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record && record->maximized;
}

bool MoveWindow(WindowHandle window, const Rect& rect) {
  if (!IsWindow(window)) return false;
  ApplyRect(window, rect, true);
  return true;
}

void NoteMovedBySystem(WindowHandle window, const Rect& rect) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return;
  const Rect old = record->rect;
  // An identical rectangle is ignored, so the backend's report of a move the layer made sends no
  // second Move.
  if (old.left == rect.left && old.top == rect.top && old.right == rect.right &&
      old.bottom == rect.bottom)
    return;
  ApplyRect(window, rect, false);
}

// Only the state and style bit change; the backend is not called back. Unminimising does not
// reactivate the window.
void NoteMinimizedBySystem(WindowHandle window, bool minimized) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record || record->minimized == minimized) return;
  record->minimized = minimized;
  if (minimized) {
    record->style |= style::Minimize;
    HandActivationOn(window, 0);
  } else {
    record->style &= ~style::Minimize;
  }
}

Rect GetWindowRect(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return {};
  // Screen coordinates even for a Child window; an unknown window gives an empty Rect.
  const Point origin = ClientToScreen(window, {0, 0});
  return {origin.x, origin.y, origin.x + record->rect.Width(), origin.y + record->rect.Height()};
}

Rect GetClientRect(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  if (!record) return {};
  // The client area has the same size as the stored rectangle, with its origin at (0,0).
  return {0, 0, record->rect.Width(), record->rect.Height()};
}

Point ClientToScreen(WindowHandle window, Point point) {
  auto& core = PlatformCore::Instance();
  // Adds the origins up the chain of Child windows and stops after the first non-Child window,
  // whose rect is already on screen; owners are not followed. An unknown window leaves the point
  // unchanged.
  for (const WindowRecord* record = core.Find(window); record;
       record = record->IsChild() ? core.Find(record->parent) : nullptr) {
    point.x += record->rect.left;
    point.y += record->rect.top;
  }
  return point;
}

Point ScreenToClient(WindowHandle window, Point point) {
  const Point origin = ClientToScreen(window, {0, 0});
  return {point.x - origin.x, point.y - origin.y};
}

WindowHandle GetParent(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->parent : 0;
}

bool SetTopmost(WindowHandle window, bool topmost) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return false;
  const std::uint32_t ex_style = topmost ? record->ex_style | exstyle::Topmost
                                         : record->ex_style & ~exstyle::Topmost;
  // Goes through SetStyle, so the backend call and StyleChanged happen only when the Topmost bit
  // actually changes.
  SetStyle(window, StyleKind::ExStyle, ex_style);
  return true;
}

}  // namespace plat
