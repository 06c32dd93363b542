#pragma once
// One top-level window of the layer as a GtkWindow: undecorated and app-paintable, painted
// from the window's presented image at the window opacity, with its GDK events turned into
// messages through the input router and its own input-method context.
//
// Windows with the ToolWindow or NoActivate extended style (menus, drop-downs, tips) are
// GTK_WINDOW_POPUP windows placed at exact screen coordinates; the others are ordinary
// top-level windows without decorations.

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

#include "platform/window_record.h"

namespace plat::gtk {

class GtkNativeWindow {
 public:
  explicit GtkNativeWindow(const WindowRecord& record);
  ~GtkNativeWindow();
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  GtkWidget* Widget() const { return m_window; }
  // The area that holds embedded child widgets (web views), made on first use.
  GtkFixed* ChildArea();
  void Show(bool visible);
  void Minimize(bool minimized);
  void Move(const Rect& rect, int corner);
  void SetTitle(const std::string& utf8);
  void SetTopmost(bool topmost);
  void Activate();
  void Invalidate(const Rect& dirty);
  void ApplyShape(int corner, int width, int height);
  void SetCursor(GdkCursor* cursor);
  void SetImeCaret(const Rect& caret);
  void AcceptFiles(bool accept);
  void BeginMoveDrag();

 private:
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cairo, gpointer self);
  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
  static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
  static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, gpointer self);
  static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
  static gboolean OnMap(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
  static void OnCommit(GtkIMContext* context, const gchar* text, gpointer self);
  static void OnDragData(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                         GtkSelectionData* data, guint info, guint time, gpointer self);

  void KeyPressed(GdkEventKey& event);
  void EndDragIfButtonUp(guint state);

  WindowHandle m_handle;
  bool m_popup;
  GtkWidget* m_window = nullptr;
  GtkIMContext* m_ime = nullptr;
  GtkWidget* m_child_area = nullptr;
  // Text the input method committed while filtering the current key press.
  bool m_filtering_key = false;
  std::string m_filter_commit;
  // The last press, for starting a move-drag with the pointer's own button and time.
  guint m_press_button = 1;
  guint32 m_press_time = 0;
  double m_press_root_x = 0;
  double m_press_root_y = 0;
  // Geometry the system reports is taken during a move-drag, or once our own move requests
  // have had time to settle (late reports of an old request must not undo a newer one).
  bool m_dragging = false;
  std::int64_t m_last_move_request_us = 0;
};

}  // namespace plat::gtk
