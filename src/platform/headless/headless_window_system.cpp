/*
 * Stands in for a real window system in tests: windowing calls mostly do nothing, and services
 * record what they were asked (clipboard text, launched URLs, beeps, web navigations) for the test
 * interface to read. Injected raw events wait in a queue until ProcessPendingEvents routes them
 * one at a time to the input router, after a running move-drag has had the chance to take them.
 * Time comes from a steady clock since Start, or, once UseVirtualClock has been called, from a
 * counter that only advances through Wait and AdvanceClock. The screen and work area are fixed.
 */
#include "platform/headless/headless_window_system.h"

#include <array>
#include <utility>

#include "platform/platform_core.h"
#include "platform/web_view_table.h"

namespace plat::headless {
namespace {

// A fixed 1280x800 screen, with the work area leaving the bottom 40 pixels as if reserved for a
// panel.
constexpr Rect kScreen{0, 0, 1280, 800};
constexpr Rect kWorkArea{0, 0, 1280, 760};
constexpr std::array<std::string_view, 11> kCursorNames{
    "arrow", "hand", "ibeam", "wait", "cross", "size-we",
    "size-ns", "size-nwse", "size-nesw", "size-all", "no"};

}  // namespace

HeadlessWindowSystem* HeadlessWindowSystem::Active() {
  auto& core = PlatformCore::Instance();
  // Null whenever another backend is current, so callers on the test interface quietly do nothing.
  if (core.CurrentBackend() != Backend::Headless) return nullptr;
  return static_cast<HeadlessWindowSystem*>(core.System());
}

bool HeadlessWindowSystem::Start() {
  m_start = std::chrono::steady_clock::now();
  return true;
}

void HeadlessWindowSystem::Stop() { m_events.clear(); }

bool HeadlessWindowSystem::CreateNative(WindowRecord&) { return true; }
void HeadlessWindowSystem::DestroyNative(WindowRecord& window) {
  // A window destroyed mid-drag ends the drag, so later moves are not sent to a dead handle.
  if (m_drag_window == window.handle) m_drag_window = 0;
}
void HeadlessWindowSystem::ShowNative(WindowRecord&, bool) {}
void HeadlessWindowSystem::MinimizeNative(WindowRecord&, bool) {}
void HeadlessWindowSystem::MoveNative(WindowRecord&) {}
void HeadlessWindowSystem::SetTitleNative(WindowRecord&) {}
void HeadlessWindowSystem::SetTopmostNative(WindowRecord&, bool) {}
void HeadlessWindowSystem::ActivateNative(WindowRecord&) {}
void HeadlessWindowSystem::PresentNative(WindowRecord&, const Rect&) {}
void HeadlessWindowSystem::OpacityChanged(WindowRecord&) {}
void HeadlessWindowSystem::ShapeChanged(WindowRecord&) {}
void HeadlessWindowSystem::SetCursorNative(WindowRecord&, CursorHandle) {}
void HeadlessWindowSystem::SetImeCaret(WindowRecord&, const Rect&) {}
void HeadlessWindowSystem::AcceptFilesNative(WindowRecord&, bool) {}

bool HeadlessWindowSystem::CreateWebViewNative(WebViewRecord&, WindowRecord&, const Rect&) {
  return true;
}
void HeadlessWindowSystem::DestroyWebViewNative(WebViewRecord&) {}
void HeadlessWindowSystem::MoveWebViewNative(WebViewRecord&, const Rect&) {}

// The page never loads by itself: CompleteWebLoad of the test interface finishes it.
void HeadlessWindowSystem::NavigateWebViewNative(WebViewRecord& view, const std::string& url) {
  m_web_navigations.push_back(url);
  WebViewTable::Instance().NoteUrl(view.handle, url);
}

void HeadlessWindowSystem::BeginMoveDrag(WindowRecord& window) {
  if (!PlatformCore::Instance().Router().IsKeyDown(1)) return;  // only while the button is held
  m_drag_window = window.handle;
  // Snapshots the pointer and window rect at the drag's start; every later move is applied
  // relative to these.
  m_drag_start = PlatformCore::Instance().Router().CursorPosition();
  m_drag_rect = window.rect;
}

bool HeadlessWindowSystem::DragMoves(const RawEvent& event) {
  if (!m_drag_window) return false;
  if (event.kind == RawEvent::Kind::Move) {
    // Example: start (100, 100), rect {10, 10, 210, 110}, pointer now at (130, 90) gives dx 30, dy
    // -10 and the rect {40, 0, 240, 100}.
    const int dx = event.screen.x - m_drag_start.x;
    const int dy = event.screen.y - m_drag_start.y;
    MoveWindow(m_drag_window, {m_drag_rect.left + dx, m_drag_rect.top + dy,
                               m_drag_rect.right + dx, m_drag_rect.bottom + dy});
    return true;
  }
  if (event.kind == RawEvent::Kind::Release && event.button == InputRouter::Button::Left) {
    // The move loop consumes the release, as a window manager's drag does.
    m_drag_window = 0;
    // The router never sees this release, so its held-button state is cleared here to match.
    PlatformCore::Instance().Router().SyncButtonUp(InputRouter::Button::Left);
    return true;
  }
  // Other events, such as presses, right-button releases and keys, pass on to normal routing
  // during a drag.
  return false;
}

void HeadlessWindowSystem::Inject(RawEvent event) { m_events.push_back(std::move(event)); }

bool HeadlessWindowSystem::ProcessPendingEvents() {
  if (m_events.empty()) return false;
  // One event per call; the return value tells the caller whether there was anything to route.
  const RawEvent event = std::move(m_events.front());
  m_events.pop_front();
  Route(event);
  return true;
}

void HeadlessWindowSystem::Route(const RawEvent& event) {
  InputRouter& router = PlatformCore::Instance().Router();
  const std::uint32_t time = Now();
  // A running drag takes moves and the left release before any other routing.
  if (DragMoves(event)) return;
  const bool pointer_event = event.kind == RawEvent::Kind::Move ||
                             event.kind == RawEvent::Kind::Press ||
                             event.kind == RawEvent::Kind::Release ||
                             event.kind == RawEvent::Kind::Wheel;
  // The injected window may be gone by now: the pointer is then over no window of ours.
  const WindowHandle window = pointer_event && IsWindow(event.window) ? event.window : 0;
  // Pointer events over no window, and the events that are not pointer events, keep screen
  // coordinates.
  const Point client = window ? ScreenToClient(window, event.screen) : event.screen;
  switch (event.kind) {
    case RawEvent::Kind::Move: router.PointerMoved(window, client, time); break;
    case RawEvent::Kind::Press: router.ButtonPressed(window, client, event.button, time); break;
    case RawEvent::Kind::Release:
      router.ButtonReleased(window, client, event.button, time);
      break;
    case RawEvent::Kind::Wheel: router.WheelTurned(window, client, event.delta, time); break;
    case RawEvent::Kind::LeaveAll: router.PointerLeft(0); break;
    case RawEvent::Kind::KeyDown: router.KeyPressed(event.virtual_key, event.typed, time); break;
    case RawEvent::Kind::KeyUp: router.KeyReleased(event.virtual_key, time); break;
    case RawEvent::Kind::Commit: router.TextCommitted(event.text, time); break;
    // Uses the injected window as it stands, with no check that it still exists.
    case RawEvent::Kind::Drop: router.FilesDropped(event.window, event.paths, time); break;
  }
}

void HeadlessWindowSystem::Wait(std::optional<std::uint32_t> timeout_ms) {
  // Counted on every call, including calls that return without waiting.
  ++m_wait_count;
  MessageQueue& queue = PlatformCore::Instance().Queue();
  if (m_virtual && timeout_ms) {
    // Nothing to do until the next timer: on the virtual clock, jump there.
    if (queue.Empty()) m_virtual_now += *timeout_ms;
    return;
  }
  if (timeout_ms) {
    // On the real clock this blocks until a message is posted or the timeout ends; with no timeout
    // it waits for a message only.
    queue.WaitForMessage(std::chrono::milliseconds(*timeout_ms));
  } else {
    queue.WaitForMessage(std::nullopt);
  }
}

std::uint32_t HeadlessWindowSystem::Now() {
  if (m_virtual) return m_virtual_now;
  const auto elapsed = std::chrono::steady_clock::now() - m_start;
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void HeadlessWindowSystem::UseVirtualClock() {
  if (m_virtual) return;
  // Starts from the current real time, so the clock never jumps backwards when it is switched.
  m_virtual_now = Now();
  m_virtual = true;
}

CursorHandle HeadlessWindowSystem::LoadCursor(std::string_view name) {
  for (std::size_t index = 0; index < kCursorNames.size(); ++index) {
    if (kCursorNames[index] == name) return index + 1;
  }
  // Unknown names get handle 1, the "arrow" cursor; known names get their index + 1.
  return 1;
}

Rect HeadlessWindowSystem::ScreenRect() { return kScreen; }
Rect HeadlessWindowSystem::WorkArea() { return kWorkArea; }
// There is no real pointer, so a position is never reported.
std::optional<Point> HeadlessWindowSystem::CursorPosition() { return std::nullopt; }

bool HeadlessWindowSystem::SetClipboardText(const std::string& utf8) {
  m_clipboard = utf8;
  return true;
}

std::string HeadlessWindowSystem::GetClipboardText() { return m_clipboard; }

bool HeadlessWindowSystem::LaunchUrl(const std::string& url) {
  m_opened_urls.push_back(url);
  return true;
}

void HeadlessWindowSystem::Beep() { ++m_beep_count; }

}  // namespace plat::headless
