/*
 * Backs one core window with a GTK window. The constructor builds an undecorated, app-painted GTK
 * window, made a popup for tool or no-activate styles, and connects each GDK signal to a static
 * handler and an input-method context. The handlers turn GDK events into InputRouter calls for
 * pointer, buttons, wheel, keys, committed text and dropped files, or into core notes of
 * system-made moves, minimising and activation. Drawing copies the ARGB pixels kept in the core's
 * window record. Presses, key filtering and move requests leave state in the object that later
 * handlers read.
 */
#include "platform/gtk/gtk_native_window.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core_operations.h"
#include "platform/gtk/gtk_key_map.h"
#include "platform/platform_core.h"

namespace plat::gtk {
namespace {

// For one second after Move asks for new geometry, configure events are taken as echoes of that
// request and are not reported as system moves.
constexpr std::int64_t kMoveSettleUs = 1'000'000;
// One wheel notch in router units; a smooth scroll of delta_y 1.5 downward gives -180.
constexpr int kWheelNotch = 120;

GtkNativeWindow* Self(gpointer self) { return static_cast<GtkNativeWindow*>(self); }

InputRouter& Router() { return PlatformCore::Instance().Router(); }

std::uint32_t Now() { return PlatformCore::Instance().Now(); }

void SyncModifiers(guint state) {
  Router().SyncModifiers((state & GDK_SHIFT_MASK) != 0, (state & GDK_CONTROL_MASK) != 0,
                         (state & GDK_MOD1_MASK) != 0);
}

// Coordinates are rounded down, so -0.5 gives -1 rather than 0 as truncation would.
Point ClientPoint(double x, double y) {
  return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

// When none of our windows holds the system's focus any more, no window of ours is active
// (an open menu, which never takes the focus itself, then learns it lost activation).
void DeactivateUnlessFocused() {
  auto& core = PlatformCore::Instance();
  // With nothing active there is nothing to take away; otherwise any window of ours that GTK still
  // reports active keeps the activation.
  if (!core.active) return;
  for (WindowHandle handle : core.AllWindows()) {
    const WindowRecord* record = core.Find(handle);
    auto* native = record ? static_cast<GtkNativeWindow*>(record->native) : nullptr;
    if (native && gtk_window_is_active(GTK_WINDOW(native->Widget()))) return;
  }
  // No window of ours holds system focus, so the core's activation is cleared without asking the
  // system to change anything.
  ActivateWindow(0, false, true);
}

// Input-method text that is not the plain character of a key: a single ASCII character
// (an input method in its Latin mode) is typed as Char, anything else is composition text.
void DeliverCommit(const std::string& utf8, std::uint32_t time) {
  const gunichar first = g_utf8_get_char(utf8.c_str());
  // Example: 'a' is one character in 0x20 to 0x7E and is typed as Char; 'é' or a two-character
  // commit goes as composition text.
  if (g_utf8_strlen(utf8.c_str(), -1) == 1 && first >= 0x20 && first < 0x7F) {
    Router().CharacterTyped(first, time);
  } else {
    Router().TextCommitted(utf8, time);
  }
}

bool IsPopup(const WindowRecord& record) {
  return (record.ex_style & (exstyle::ToolWindow | exstyle::NoActivate)) != 0;
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(const WindowRecord& record)
    : m_handle(record.handle), m_popup(IsPopup(record)) {
  // Tool and no-activate windows become GTK popups, which the window manager neither decorates nor
  // places.
  m_window = gtk_window_new(m_popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  // Takes the floating reference, so the unref in the destructor balances it after
  // gtk_widget_destroy.
  g_object_ref_sink(m_window);
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_window_set_decorated(window, FALSE);
  gtk_widget_set_app_paintable(m_window, TRUE);
  // An RGBA visual, where the screen offers one, lets the transparent pixels painted in OnDraw
  // show through; otherwise the default visual stays.
  if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(m_window)))
    gtk_widget_set_visual(m_window, rgba);
  gtk_window_set_title(window, record.title.c_str());
  if (record.ex_style & exstyle::NoActivate) gtk_window_set_accept_focus(window, FALSE);
  if (record.ex_style & exstyle::Topmost) gtk_window_set_keep_above(window, TRUE);
  // A non-popup window whose parent already has a native window is made transient for that owner.
  if (const WindowRecord* owner = PlatformCore::Instance().Find(record.parent);
      owner && owner->native && !m_popup) {
    auto* owner_window = static_cast<GtkNativeWindow*>(owner->native);
    gtk_window_set_transient_for(window, GTK_WINDOW(owner_window->Widget()));
  }
  // Without these masks GDK would not deliver the motion, button, key, focus, crossing and
  // structure events the handlers listen for.
  gtk_widget_add_events(m_window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                      GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                      GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                      GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK |
                                      GDK_STRUCTURE_MASK);
  g_signal_connect(m_window, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_window, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(m_window, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKey), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocus), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(m_window, "drag-data-received", G_CALLBACK(OnDragData), this);
  g_signal_connect(m_window, "map-event", G_CALLBACK(OnMap), this);

  m_ime = gtk_im_multicontext_new();
  g_signal_connect(m_ime, "commit", G_CALLBACK(OnCommit), this);
  // Realizing first creates the GdkWindow, which the input method needs as its client window and
  // SetCursor uses.
  gtk_widget_realize(m_window);
  gtk_im_context_set_client_window(m_ime, gtk_widget_get_window(m_window));
  Move(record.rect, record.corner);
}

// Handlers are disconnected before the widgets are released, so no callback reaches this object
// while it is being destroyed.
GtkNativeWindow::~GtkNativeWindow() {
  g_signal_handlers_disconnect_by_data(m_ime, this);
  gtk_im_context_set_client_window(m_ime, nullptr);
  g_object_unref(m_ime);
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_widget_destroy(m_window);
  g_object_unref(m_window);
}

// Created on first use, so a window with no embedded children has no container; the GtkFixed lets
// children sit at fixed positions.
GtkFixed* GtkNativeWindow::ChildArea() {
  if (!m_child_area) {
    m_child_area = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_window), m_child_area);
    gtk_widget_show(m_child_area);
  }
  return GTK_FIXED(m_child_area);
}

void GtkNativeWindow::Show(bool visible) {
  if (visible) {
    gtk_widget_show(m_window);
  } else {
    gtk_widget_hide(m_window);
  }
}

void GtkNativeWindow::Minimize(bool minimized) {
  if (minimized) {
    gtk_window_iconify(GTK_WINDOW(m_window));
  } else {
    gtk_window_deiconify(GTK_WINDOW(m_window));
  }
}

void GtkNativeWindow::Move(const Rect& rect, int corner) {
  // The request time lets OnConfigure ignore the echoes of this move for kMoveSettleUs.
  m_last_move_request_us = g_get_monotonic_time();
  gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
  // Sizes below 1 pixel are raised to 1 before being passed to GTK.
  gtk_window_resize(GTK_WINDOW(m_window), std::max(1, rect.Width()), std::max(1, rect.Height()));
  // A corner of 0 or less leaves any earlier shape in place.
  if (corner > 0) ApplyShape(corner, rect.Width(), rect.Height());
}

void GtkNativeWindow::SetTitle(const std::string& utf8) {
  gtk_window_set_title(GTK_WINDOW(m_window), utf8.c_str());
}

void GtkNativeWindow::SetTopmost(bool topmost) {
  gtk_window_set_keep_above(GTK_WINDOW(m_window), topmost);
}

void GtkNativeWindow::Activate() {
  // Popups never take activation; a hidden window is left to OnMap, which repeats the activation
  // once the window is mapped.
  if (m_popup || !gtk_widget_get_visible(m_window)) return;
  gtk_window_present_with_time(GTK_WINDOW(m_window), gtk_get_current_event_time());
}

void GtkNativeWindow::Invalidate(const Rect& dirty) {
  gtk_widget_queue_draw_area(m_window, dirty.left, dirty.top, dirty.Width(), dirty.Height());
}

void GtkNativeWindow::ApplyShape(int corner, int width, int height) {
  // A non-positive corner or size removes the shape, making the whole rectangle the window again.
  if (corner <= 0 || width <= 0 || height <= 0) {
    gtk_widget_shape_combine_region(m_window, nullptr);
    return;
  }
  // The rounded rectangle drawn into a 1-bit mask, whose set pixels become the shape.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  cairo_t* cairo = cairo_create(mask);
  // The radius is half the corner value, capped by half of each side: corner 20 on a 300x12 window
  // gives radius 6, so the short sides become full half circles.
  const double radius = std::min({corner / 2.0, width / 2.0, height / 2.0});
  cairo_new_sub_path(cairo);
  // Four quarter arcs go clockwise from the top-right corner, and each joins the previous one with
  // a straight edge.
  cairo_arc(cairo, width - radius, radius, radius, -M_PI / 2, 0);
  cairo_arc(cairo, width - radius, height - radius, radius, 0, M_PI / 2);
  cairo_arc(cairo, radius, height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cairo, radius, radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cairo);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
  gtk_widget_shape_combine_region(m_window, region);
  cairo_region_destroy(region);
  cairo_surface_destroy(mask);
}

void GtkNativeWindow::SetCursor(GdkCursor* cursor) {
  if (GdkWindow* window = gtk_widget_get_window(m_window)) gdk_window_set_cursor(window, cursor);
}

void GtkNativeWindow::SetImeCaret(const Rect& caret) {
  const GdkRectangle area{caret.left, caret.top, caret.Width(), caret.Height()};
  gtk_im_context_set_cursor_location(m_ime, &area);
}

void GtkNativeWindow::AcceptFiles(bool accept) {
  if (!accept) {
    gtk_drag_dest_unset(m_window);
    return;
  }
  static const GtkTargetEntry kUriList{const_cast<gchar*>("text/uri-list"), 0, 0};
  // The only drop target is a URI list, which OnDragData turns into local paths;
  // GTK_DEST_DEFAULT_ALL leaves highlighting and the drop exchange to GTK.
  gtk_drag_dest_set(m_window, GTK_DEST_DEFAULT_ALL, &kUriList, 1, GDK_ACTION_COPY);
}

void GtkNativeWindow::BeginMoveDrag() {
  // Uses the button, root position and time of the last press recorded by OnButton; m_dragging
  // makes OnConfigure report moves at once.
  m_dragging = true;
  gtk_window_begin_move_drag(GTK_WINDOW(m_window), static_cast<gint>(m_press_button),
                             static_cast<gint>(m_press_root_x), static_cast<gint>(m_press_root_y),
                             m_press_time);
}

void GtkNativeWindow::EndDragIfButtonUp(guint state) {
  // Motion with neither tracked button held ends the drag, the same as a release in OnButton.
  if (m_dragging && !(state & (GDK_BUTTON1_MASK | GDK_BUTTON3_MASK))) m_dragging = false;
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cairo, gpointer self) {
  WindowRecord* record = PlatformCore::Instance().Find(Self(self)->m_handle);
  // The area is cleared to fully transparent with SOURCE first, so nothing of an earlier frame
  // remains where the image is translucent or absent.
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cairo, 0, 0, 0, 0);
  cairo_paint(cairo);
  // FALSE lets GTK go on to draw embedded children (web views) over the image.
  if (!record || record->image_width <= 0) return FALSE;
  // Wraps the record's pixels without copying, at four bytes a pixel, so the buffer must hold
  // image_width times image_height ARGB32 values.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      record->pixels.data(), CAIRO_FORMAT_ARGB32, record->image_width, record->image_height,
      record->image_width * 4);
  cairo_set_source_surface(cairo, image, 0, 0);
  // The window's opacity, 0 to 255, scales the image: 128 paints at about half alpha.
  cairo_paint_with_alpha(cairo, record->opacity / 255.0);
  cairo_surface_destroy(image);
  return FALSE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  SyncModifiers(event->state);
  Self(self)->EndDragIfButtonUp(event->state);
  Router().PointerMoved(Self(self)->m_handle, ClientPoint(event->x, event->y), Now());
  return TRUE;
}

gboolean GtkNativeWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
  // Double clicks are judged by the router from the plain presses, so GDK's extra
  // 2BUTTON/3BUTTON events are not needed.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  // Only the left and right buttons reach the router; other buttons are swallowed.
  if (event->button != 1 && event->button != 3) return TRUE;
  GtkNativeWindow* window = Self(self);
  SyncModifiers(event->state);
  const auto button =
      event->button == 1 ? InputRouter::Button::Left : InputRouter::Button::Right;
  const Point client = ClientPoint(event->x, event->y);
  if (event->type == GDK_BUTTON_PRESS) {
    // Press details are kept for BeginMoveDrag, which must start from the press that is still
    // held.
    window->m_press_button = event->button;
    window->m_press_time = event->time;
    window->m_press_root_x = event->x_root;
    window->m_press_root_y = event->y_root;
    Router().ButtonPressed(window->m_handle, client, button, Now());
  } else {
    // Any release ends a move drag.
    window->m_dragging = false;
    Router().ButtonReleased(window->m_handle, client, button, Now());
  }
  return TRUE;
}

gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  int delta = 0;
  if (event->direction == GDK_SCROLL_UP) delta = kWheelNotch;
  if (event->direction == GDK_SCROLL_DOWN) delta = -kWheelNotch;
  if (event->direction == GDK_SCROLL_SMOOTH)
    delta = static_cast<int>(std::lround(-event->delta_y * kWheelNotch));
  if (delta == 0) return TRUE;
  SyncModifiers(event->state);
  Router().WheelTurned(Self(self)->m_handle, ClientPoint(event->x, event->y), delta, Now());
  return TRUE;
}

// Key presses go through the input method first. When it commits exactly the character of
// the key (plain typing), the key arrives as KeyDown and TranslateMessage adds its Char
// once; any other commit is input-method text (DeliverCommit). A press the method keeps
// for a composition produces nothing yet.
void GtkNativeWindow::KeyPressed(GdkEventKey& event) {
  // The virtual key and the key's own character are read up front, to compare with what the input
  // method commits.
  const unsigned virtual_key = VirtualKeyOf(event);
  const std::uint32_t typed = gdk_keyval_to_unicode(event.keyval);
  // While m_filtering_key is set, OnCommit gathers commits in m_filter_commit instead of
  // delivering them, so this method decides how the press is reported.
  m_filtering_key = true;
  m_filter_commit.clear();
  const bool kept = gtk_im_context_filter_keypress(m_ime, &event);
  m_filtering_key = false;
  const std::uint32_t time = Now();
  if (kept) {
    if (m_filter_commit.empty()) return;
    const bool one_character = g_utf8_strlen(m_filter_commit.c_str(), -1) == 1;
    // A commit of exactly the key's character, with a known virtual key, is plain typing: one
    // KeyDown carrying that character.
    if (one_character && g_utf8_get_char(m_filter_commit.c_str()) == typed && virtual_key) {
      Router().KeyPressed(virtual_key, typed, time);
    } else {
      DeliverCommit(m_filter_commit, time);
    }
    return;
  }
  // For keys the input method let through, a known key is a KeyDown. An unknown key with a
  // character and no Ctrl or Alt is typed directly.
  if (virtual_key) {
    Router().KeyPressed(virtual_key, typed, time);
  } else if (typed && !(event.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))) {
    Router().CharacterTyped(typed, time);
  }
}

gboolean GtkNativeWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  GtkNativeWindow* window = Self(self);
  // A focused embedded widget (a web view) takes the keys itself.
  if (gtk_window_get_focus(GTK_WINDOW(window->m_window))) return FALSE;
  SyncModifiers(event->state);
  if (event->type == GDK_KEY_PRESS) {
    window->KeyPressed(*event);
    return TRUE;
  }
  // Releases are shown to the input method too, but are reported whatever it answers.
  gtk_im_context_filter_keypress(window->m_ime, event);
  if (const unsigned virtual_key = VirtualKeyOf(*event))
    Router().KeyReleased(virtual_key, Now());
  return TRUE;
}

void GtkNativeWindow::OnCommit(GtkIMContext*, const gchar* text, gpointer self) {
  GtkNativeWindow* window = Self(self);
  if (!text || !*text) return;
  // Commits made during KeyPressed's filtering are gathered for it; later ones, such as a finished
  // composition, are delivered at once.
  if (window->m_filtering_key) {
    window->m_filter_commit += text;
    return;
  }
  DeliverCommit(text, Now());
}

gboolean GtkNativeWindow::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer self) {
  GtkNativeWindow* window = Self(self);
  auto& core = PlatformCore::Instance();
  if (event->in) {
    gtk_im_context_focus_in(window->m_ime);
    // The core activates the window only if it is not already active, without telling the system,
    // which made the change itself.
    if (core.active != window->m_handle) ActivateWindow(window->m_handle, false, true);
  } else {
    gtk_im_context_focus_out(window->m_ime);
    // The focus may be moving to another window of ours (its focus-in follows); judge
    // once the focus events have settled.
    static bool check_pending = false;
    // The static flag keeps a burst of focus-outs to one queued idle check.
    if (!check_pending) {
      check_pending = true;
      g_idle_add(
          [](gpointer) -> gboolean {
            check_pending = false;
            DeactivateUnlessFocused();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    }
  }
  // FALSE lets GTK's own focus handling go on.
  return FALSE;
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  GtkNativeWindow* window = Self(self);
  // Only configure events during a move drag, or more than kMoveSettleUs after the last Move, are
  // reported as system moves.
  const bool settled = g_get_monotonic_time() - window->m_last_move_request_us > kMoveSettleUs;
  if (window->m_dragging || settled) {
    NoteMovedBySystem(window->m_handle, {event->x, event->y, event->x + event->width,
                                         event->y + event->height});
  }
  return FALSE;
}

// Without a window manager the system focus can only be given to a mapped window: an
// activation that came before the map is repeated now.
gboolean GtkNativeWindow::OnMap(GtkWidget*, GdkEvent*, gpointer self) {
  GtkNativeWindow* window = Self(self);
  // Only the window the core holds active is activated again.
  if (PlatformCore::Instance().active == window->m_handle) window->Activate();
  return FALSE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  PostMessage(Self(self)->m_handle, msg::Close, 0, 0);
  // A close request is posted as msg::Close and GTK's own close is stopped.
  return TRUE;  // the program decides whether the window goes
}

gboolean GtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  // A crossing into a child window (INFERIOR) is not a real leave, so only other crossings report
  // PointerLeft.
  if (event->detail != GDK_NOTIFY_INFERIOR) Router().PointerLeft(Self(self)->m_handle);
  return FALSE;
}

gboolean GtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // Only changes of the iconified flag are reported; maximise and other state changes are ignored.
  if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) {
    NoteMinimizedBySystem(Self(self)->m_handle,
                          (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  }
  return FALSE;
}

void GtkNativeWindow::OnDragData(GtkWidget*, GdkDragContext* context, gint, gint,
                                 GtkSelectionData* data, guint, guint time, gpointer self) {
  std::vector<std::string> paths;
  if (gchar** uris = gtk_selection_data_get_uris(data)) {
    for (gchar** uri = uris; *uri; ++uri) {
      // URIs that are not local files, for which g_filename_from_uri fails, are skipped.
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        paths.emplace_back(path);
        g_free(path);
      }
    }
    g_strfreev(uris);
  }
  // The drop counts as a success when at least one path was found; the router is told even when
  // the list is empty.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
  Router().FilesDropped(Self(self)->m_handle, std::move(paths), Now());
}

}  // namespace plat::gtk
