#pragma once
// The GTK 3 backend on X11: windows are GtkNativeWindow objects, the event source is the
// default GLib main context (a post from any thread wakes it), and the services map onto
// GDK, GtkClipboard and GIO.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/window_system.h"

namespace plat::gtk {

class GtkWindowSystem : public WindowSystem {
 public:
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

 private:
  GdkMonitor* Monitor() const;

  std::int64_t m_start_us = 0;
  // Cursors by handle - 1, made on first use.
  std::vector<std::string> m_cursor_names;
  std::vector<GdkCursor*> m_cursors;
};

}  // namespace plat::gtk
