#pragma once
// The backend without a display: a virtual 1280x800 screen whose windows are records,
// injected input kept as raw events that become messages one at a time when the loop reads
// them (so capture set while handling a press already routes the following release), and
// the system services recorded for assertions.
//
// Clock: real milliseconds since start by default, so the whole program can run on this
// backend with worker threads waking GetMessage. The first AdvanceTime (or UseVirtualClock)
// switches to a virtual clock that only AdvanceTime moves; a blocking read on the virtual
// clock jumps straight to the next timer instead of sleeping.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/input_router.h"
#include "platform/window_system.h"

namespace plat::headless {

class HeadlessWindowSystem : public WindowSystem {
 public:
  struct RawEvent {
    enum class Kind { Move, Press, Release, Wheel, LeaveAll, KeyDown, KeyUp, Commit, Drop };
    Kind kind = Kind::Move;
    WindowHandle window = 0;
    Point screen;  // pointer position for mouse events
    InputRouter::Button button = InputRouter::Button::Left;
    int delta = 0;
    unsigned virtual_key = 0;
    std::uint32_t typed = 0;
    std::string text;
    std::vector<std::string> paths;
  };

  static HeadlessWindowSystem* Active();

  bool Start() override;
  void Stop() override;
  bool CreateNative(WindowRecord& window) override;
  void DestroyNative(WindowRecord& window) override;
  void ShowNative(WindowRecord& window, bool visible) override;
  void MinimizeNative(WindowRecord& window, bool minimized) override;
  void MoveNative(WindowRecord& window) override;
  void SetTitleNative(WindowRecord& window) override;
  void SetTopmostNative(WindowRecord& window, bool topmost) override;
  void ActivateNative(WindowRecord& window) override;
  void PresentNative(WindowRecord& window, const Rect& dirty) override;
  void OpacityChanged(WindowRecord& window) override;
  void ShapeChanged(WindowRecord& window) override;
  void BeginMoveDrag(WindowRecord& window) override;
  void SetCursorNative(WindowRecord& window, CursorHandle cursor) override;
  void SetImeCaret(WindowRecord& window, const Rect& caret) override;
  void AcceptFilesNative(WindowRecord& window, bool accept) override;
  bool CreateWebViewNative(WebViewRecord& view, WindowRecord& window,
                           const Rect& rect) override;
  void DestroyWebViewNative(WebViewRecord& view) override;
  void NavigateWebViewNative(WebViewRecord& view, const std::string& url) override;
  void MoveWebViewNative(WebViewRecord& view, const Rect& rect) override;
  bool ProcessPendingEvents() override;
  void Wait(std::optional<std::uint32_t> timeout_ms) override;
  std::uint32_t Now() override;
  CursorHandle LoadCursor(std::string_view name) override;
  Rect ScreenRect() override;
  Rect WorkArea() override;
  std::optional<Point> CursorPosition() override;
  bool SetClipboardText(const std::string& utf8) override;
  std::string GetClipboardText() override;
  bool LaunchUrl(const std::string& url) override;
  void Beep() override;

  void Inject(RawEvent event);
  void UseVirtualClock();
  void AdvanceClock(std::uint32_t ms) { m_virtual_now += ms; }
  int WaitCount() const { return m_wait_count; }
  const std::vector<std::string>& OpenedUrls() const { return m_opened_urls; }
  int BeepCount() const { return m_beep_count; }
  const std::vector<std::string>& WebNavigations() const { return m_web_navigations; }

 private:
  void Route(const RawEvent& event);
  bool DragMoves(const RawEvent& event);

  std::chrono::steady_clock::time_point m_start;
  bool m_virtual = false;
  std::uint32_t m_virtual_now = 0;
  std::deque<RawEvent> m_events;
  std::string m_clipboard;
  std::vector<std::string> m_opened_urls;
  std::vector<std::string> m_web_navigations;
  int m_beep_count = 0;
  int m_wait_count = 0;

  // A move-drag in progress: the window follows the pointer until the left button is up.
  WindowHandle m_drag_window = 0;
  Point m_drag_start;
  Rect m_drag_rect;
};

}  // namespace plat::headless
