/*
 * Implements the window system on GTK 3 over X11, forwarding each per-window call to the window's
 * GtkNativeWindow and each web view call to its GtkWebView. Records with no native object (child
 * windows) make every forwarding call a no-op. Events and waits run on the default GLib main
 * context, which the message queue's waker breaks out of when a message is posted. Cursors are
 * interned by CSS name into handles that count from 1, and their GdkCursor objects are built
 * lazily when first set and released in Stop.
 */
#include "platform/gtk/gtk_window_system.h"

#include <array>
#include <utility>

#include "platform/gtk/gtk_native_window.h"
#include "platform/gtk/gtk_web_view.h"
#include "platform/platform_core.h"

namespace plat::gtk {
namespace {

// The layer's cursor names and the CSS cursor names GDK knows them by.
constexpr std::array<std::pair<std::string_view, const char*>, 11> kCursorNames{{
    {"arrow", "default"},
    {"hand", "pointer"},
    {"ibeam", "text"},
    {"wait", "wait"},
    {"cross", "crosshair"},
    {"size-we", "ew-resize"},
    {"size-ns", "ns-resize"},
    {"size-nwse", "nwse-resize"},
    {"size-nesw", "nesw-resize"},
    {"size-all", "move"},
    {"no", "not-allowed"},
}};

// Null for child windows and for records whose native object was destroyed, which is why every
// caller checks the result.
GtkNativeWindow* Native(const WindowRecord& window) {
  return static_cast<GtkNativeWindow*>(window.native);
}

// Converts origin plus size into edges: x 10, y 20, width 100, height 50 gives {10, 20, 110, 70}.
Rect ToRect(const GdkRectangle& area) {
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

}  // namespace

bool GtkWindowSystem::Start() {
  // Popups are placed at absolute screen coordinates, which only X11 offers.
  static const bool allowed_once = [] {
    gdk_set_allowed_backends("x11");
    return true;
  }();
  (void)allowed_once;
  if (!gtk_init_check(nullptr, nullptr)) return false;
  // Now() counts from this point.
  m_start_us = g_get_monotonic_time();
  // A post from any thread wakes a blocking g_main_context_iteration, so Wait returns to let the
  // message loop see the new message.
  PlatformCore::Instance().Queue().SetWaker([] { g_main_context_wakeup(nullptr); });
  return true;
}

void GtkWindowSystem::Stop() {
  // Entries never set are still null, since cursors are made only when first shown.
  for (GdkCursor* cursor : m_cursors) {
    if (cursor) g_object_unref(cursor);
  }
  m_cursors.clear();
  // Let GTK finish tearing the windows down (bounded: a busy source must not hold us).
  for (int round = 0; round < 100 && g_main_context_iteration(nullptr, FALSE); ++round) {
  }
}

bool GtkWindowSystem::CreateNative(WindowRecord& window) {
  // Child windows are areas of their parent: they get no GtkWindow of their own.
  if (window.IsChild()) return true;
  window.native = new GtkNativeWindow(window);
  return true;
}

void GtkWindowSystem::DestroyNative(WindowRecord& window) {
  delete Native(window);
  window.native = nullptr;
}

void GtkWindowSystem::ShowNative(WindowRecord& window, bool visible) {
  if (GtkNativeWindow* native = Native(window)) native->Show(visible);
}

void GtkWindowSystem::MinimizeNative(WindowRecord& window, bool minimized) {
  if (GtkNativeWindow* native = Native(window)) native->Minimize(minimized);
}

void GtkWindowSystem::MoveNative(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window)) native->Move(window.rect, window.corner);
}

void GtkWindowSystem::SetTitleNative(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window)) native->SetTitle(window.title);
}

void GtkWindowSystem::SetTopmostNative(WindowRecord& window, bool topmost) {
  if (GtkNativeWindow* native = Native(window)) native->SetTopmost(topmost);
}

void GtkWindowSystem::ActivateNative(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window)) native->Activate();
}

void GtkWindowSystem::PresentNative(WindowRecord& window, const Rect& dirty) {
  if (GtkNativeWindow* native = Native(window)) native->Invalidate(dirty);
}

void GtkWindowSystem::OpacityChanged(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window))
    native->Invalidate({0, 0, window.rect.Width(), window.rect.Height()});
}

void GtkWindowSystem::ShapeChanged(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window))
    native->ApplyShape(window.corner, window.rect.Width(), window.rect.Height());
}

void GtkWindowSystem::BeginMoveDrag(WindowRecord& window) {
  if (GtkNativeWindow* native = Native(window)) native->BeginMoveDrag();
}

void GtkWindowSystem::SetCursorNative(WindowRecord& window, CursorHandle cursor) {
  GtkNativeWindow* native = Native(window);
  if (!native) return;
  GdkCursor* shown = nullptr;
  // Handles outside 1..count, including 0, pass a null cursor to the window.
  if (cursor >= 1 && cursor <= m_cursor_names.size()) {
    // Created on first use and cached by handle - 1, so later calls with the same handle reuse one
    // GdkCursor.
    if (!m_cursors[cursor - 1]) {
      m_cursors[cursor - 1] =
          gdk_cursor_new_from_name(gdk_display_get_default(), m_cursor_names[cursor - 1].c_str());
    }
    shown = m_cursors[cursor - 1];
  }
  native->SetCursor(shown);
}

void GtkWindowSystem::SetImeCaret(WindowRecord& window, const Rect& caret) {
  if (GtkNativeWindow* native = Native(window)) native->SetImeCaret(caret);
}

void GtkWindowSystem::AcceptFilesNative(WindowRecord& window, bool accept) {
  if (GtkNativeWindow* native = Native(window)) native->AcceptFiles(accept);
}

bool GtkWindowSystem::CreateWebViewNative(WebViewRecord& view, WindowRecord& window,
                                          const Rect& rect) {
  GtkNativeWindow* native = Native(window);
  if (!native) return false;
  view.native = new GtkWebView(view.handle, native->ChildArea(), rect);
  return true;
}

void GtkWindowSystem::DestroyWebViewNative(WebViewRecord& view) {
  delete static_cast<GtkWebView*>(view.native);
  view.native = nullptr;
}

void GtkWindowSystem::NavigateWebViewNative(WebViewRecord& view, const std::string& url) {
  if (auto* native = static_cast<GtkWebView*>(view.native)) native->Navigate(url);
}

void GtkWindowSystem::MoveWebViewNative(WebViewRecord& view, const Rect& rect) {
  if (auto* native = static_cast<GtkWebView*>(view.native)) native->Move(rect);
}

bool GtkWindowSystem::ProcessPendingEvents() {
  return g_main_context_iteration(nullptr, FALSE);
}

void GtkWindowSystem::Wait(std::optional<std::uint32_t> timeout_ms) {
  if (!timeout_ms) {
    g_main_context_iteration(nullptr, TRUE);
    return;
  }
  if (*timeout_ms == 0) {
    g_main_context_iteration(nullptr, FALSE);
    return;
  }
  // A one-shot source ends the blocking iteration when the next timer falls due.
  GSource* deadline = g_timeout_source_new(*timeout_ms);
  // The callback only removes the source; its purpose is to give the blocking iteration something
  // that falls due after timeout_ms.
  g_source_set_callback(deadline, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr,
                        nullptr);
  g_source_attach(deadline, nullptr);
  g_main_context_iteration(nullptr, TRUE);
  // If another source dispatched first and ended the iteration early, the timeout is still pending
  // and must be removed here before it is released.
  g_source_destroy(deadline);
  g_source_unref(deadline);
}

std::uint32_t GtkWindowSystem::Now() {
  // Milliseconds since Start, truncated to 32 bits, so the value wraps after about 49.7 days.
  return static_cast<std::uint32_t>((g_get_monotonic_time() - m_start_us) / 1000);
}

CursorHandle GtkWindowSystem::LoadCursor(std::string_view name) {
  // Names not in the table fall back to the first entry's CSS name, "default".
  std::string_view css_name = kCursorNames[0].second;
  for (const auto& [our_name, gdk_name] : kCursorNames) {
    if (our_name == name) css_name = gdk_name;
  }
  // Handles are deduplicated by CSS name, so "arrow" and any unknown name share one handle;
  // handles are index + 1 and never 0.
  for (std::size_t index = 0; index < m_cursor_names.size(); ++index) {
    if (m_cursor_names[index] == css_name) return index + 1;
  }
  m_cursor_names.emplace_back(css_name);
  m_cursors.push_back(nullptr);
  return m_cursor_names.size();
}

GdkMonitor* GtkWindowSystem::Monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Falls back to the first monitor when none is marked primary; a null result makes ScreenRect
  // and WorkArea return an empty rect.
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

Rect GtkWindowSystem::ScreenRect() {
  GdkMonitor* monitor = Monitor();
  if (!monitor) return {};
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return ToRect(area);
}

Rect GtkWindowSystem::WorkArea() {
  GdkMonitor* monitor = Monitor();
  if (!monitor) return {};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return ToRect(area);
}

std::optional<Point> GtkWindowSystem::CursorPosition() {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  Point position;
  gdk_device_get_position(pointer, nullptr, &position.x, &position.y);
  return position;
}

bool GtkWindowSystem::SetClipboardText(const std::string& utf8) {
  // Invalid byte sequences are replaced, so GTK is always handed valid UTF-8.
  gchar* valid = g_utf8_make_valid(utf8.data(), static_cast<gssize>(utf8.size()));
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), valid, -1);
  g_free(valid);
  return true;
}

std::string GtkWindowSystem::GetClipboardText() {
  // Blocks in a nested main loop until the clipboard owner answers; no text gives an empty string.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!text) return {};
  std::string copy(text);
  g_free(text);
  return copy;
}

bool GtkWindowSystem::LaunchUrl(const std::string& url) {
  GError* error = nullptr;
  const bool launched = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  // The error detail is dropped; callers only see whether the launch succeeded.
  if (error) g_error_free(error);
  return launched;
}

void GtkWindowSystem::Beep() { gdk_display_beep(gdk_display_get_default()); }

}  // namespace plat::gtk
