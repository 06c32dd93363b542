#pragma once
// The part of the layer that differs between backends: native windows, presentation, the
// event source, the clock and the system services. The backend-independent core keeps all
// window state in WindowRecord and calls these hooks to mirror it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/web_view_record.h"
#include "platform/window_record.h"

namespace plat {

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual bool Start() = 0;
  virtual void Stop() = 0;

  // Native windows. Creation may fail (false); the other hooks tolerate a window without one.
  virtual bool CreateNative(WindowRecord& window) = 0;
  virtual void DestroyNative(WindowRecord& window) = 0;
  virtual void ShowNative(WindowRecord& window, bool visible) = 0;
  virtual void MinimizeNative(WindowRecord& window, bool minimized) = 0;
  virtual void MoveNative(WindowRecord& window) = 0;
  virtual void SetTitleNative(WindowRecord& window) = 0;
  virtual void SetTopmostNative(WindowRecord& window, bool topmost) = 0;
  virtual void ActivateNative(WindowRecord& window) = 0;
  virtual void PresentNative(WindowRecord& window, const Rect& dirty) = 0;
  virtual void OpacityChanged(WindowRecord& window) = 0;
  virtual void ShapeChanged(WindowRecord& window) = 0;
  virtual void BeginMoveDrag(WindowRecord& window) = 0;
  virtual void SetCursorNative(WindowRecord& window, CursorHandle cursor) = 0;
  virtual void SetImeCaret(WindowRecord& window, const Rect& caret) = 0;
  virtual void AcceptFilesNative(WindowRecord& window, bool accept) = 0;

  // Embedded web views, placed at `rect` in the client area of the top-level `window`.
  virtual bool CreateWebViewNative(WebViewRecord& view, WindowRecord& window,
                                   const Rect& rect) = 0;
  virtual void DestroyWebViewNative(WebViewRecord& view) = 0;
  virtual void NavigateWebViewNative(WebViewRecord& view, const std::string& url) = 0;
  virtual void MoveWebViewNative(WebViewRecord& view, const Rect& rect) = 0;

  // Events: turns pending native input into messages without waiting; true when it did any
  // work. Wait blocks until a native event, a post (MessageQueue wakes it) or the timeout.
  virtual bool ProcessPendingEvents() = 0;
  virtual void Wait(std::optional<std::uint32_t> timeout_ms) = 0;
  virtual std::uint32_t Now() = 0;

  // Services.
  virtual CursorHandle LoadCursor(std::string_view name) = 0;
  virtual Rect ScreenRect() = 0;
  virtual Rect WorkArea() = 0;
  virtual std::optional<Point> CursorPosition() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
  virtual std::string GetClipboardText() = 0;
  virtual bool LaunchUrl(const std::string& url) = 0;
  virtual void Beep() = 0;
};

}  // namespace plat
