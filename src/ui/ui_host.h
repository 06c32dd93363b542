#pragma once
// UiHost: takes over a top-level window. From Attach on, the host owns the window procedure
// (chained in front of the previous one), paints the window from its back buffer, and routes
// mouse, keyboard and timer messages to the elements of the window, calling the per-element
// event handlers and the host's own handlers.
//
// The window property "Qv_Wnd_Control" holds the host, so code holding only the window finds
// it (FromWindow). The host lives until its window is destroyed; its elements are destroyed
// with the window.
//
// Repaints are batched: element changes collect dirty rectangles, and the host composes them
// once when its flush message comes round in the message loop (a few changes in one handler
// cost one composition). Show, size changes and ComposeRect compose at once.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "platform/platform.h"
#include "ui/accelerator_list.h"
#include "ui/dirty_region.h"
#include "ui/element_handle.h"
#include "ui/frame_sizer.h"
#include "ui/host_canvas.h"
#include "ui/host_handlers.h"
#include "ui/host_options.h"

namespace quarn::ui {

class UiElement;
class TooltipWindow;

class UiHost {
 public:
  static constexpr const char* kHostProperty = "Qv_Wnd_Control";

  UiHost();
  ~UiHost();
  UiHost(const UiHost&) = delete;
  UiHost& operator=(const UiHost&) = delete;

  // False when the handle is not a window, or this host or another already holds it.
  bool Attach(plat::WindowHandle window, const HostOptions& options = {});
  static UiHost* FromWindow(plat::WindowHandle window);

  plat::WindowHandle Window() const { return m_window; }
  ElementHandle Handle() const { return m_handle; }
  const HostOptions& Options() const { return m_options; }
  std::uint32_t StyleFlags() const { return m_style_flags; }
  bool IsLayered() const { return m_options.layered != -1; }

  // Host handlers (each replaces the previous one; an empty function removes it).
  void SetMessageHook(MessageHook hook) { m_handlers.message_hook = std::move(hook); }
  void SetSizeHandler(SizeHandler handler) { m_handlers.size = std::move(handler); }
  void SetBackgroundPainter(BackgroundPainter painter) {
    m_handlers.background = std::move(painter);
  }
  void SetPressedHandler(HostEventHandler handler) { m_handlers.pressed = std::move(handler); }
  void SetReleasedHandler(HostEventHandler handler) { m_handlers.released = std::move(handler); }
  void SetClickHandler(HostEventHandler handler) { m_handlers.clicked = std::move(handler); }
  void SetDoubleClickHandler(HostEventHandler handler) {
    m_handlers.double_clicked = std::move(handler);
  }
  void SetRightDownHandler(HostEventHandler handler) {
    m_handlers.right_down = std::move(handler);
  }
  void SetRightUpHandler(HostEventHandler handler) { m_handlers.right_up = std::move(handler); }
  void SetMouseLeaveHandler(HostEventHandler handler) {
    m_handlers.mouse_left = std::move(handler);
  }
  void SetMouseEnterHandler(HostEventHandler handler) {
    m_handlers.mouse_entered = std::move(handler);
  }
  void SetFocusGainedHandler(HostEventHandler handler) {
    m_handlers.focus_gained = std::move(handler);
  }
  void SetFocusLostHandler(HostEventHandler handler) {
    m_handlers.focus_lost = std::move(handler);
  }
  void SetDefaultCursor(plat::CursorHandle cursor) { m_default_cursor = cursor; }
  void SetDefaultCursor(std::string_view system_cursor_name);
  plat::CursorHandle DefaultCursor() const { return m_default_cursor; }
  // The element that receives the window title (when the host has a caption).
  void SetCaptionElement(ElementHandle element) { m_caption = element; }
  // Effect of the closing animation (1 fade, 2 shrink, 3, 4, 7 slides, other: fade and move).
  void SetCloseEffect(int effect) { m_close_effect = effect; }
  int CloseEffect() const { return m_close_effect; }

  // The first full composition: background, then every element; effect 1 fades the window
  // in over five 50 ms ticks, 0 shows it at once.
  void Show(int effect = 0);
  // Shows the window with an opening animation that runs to its end before returning
  // (0 none, 1 fade, 3 and 4 slide, 7 grow, others fade and slide).
  void ShowAnimated(int effect = 0, int duration_ms = 200);
  // Composes and presents a window rectangle now.
  void ComposeRect(const gfx::RectF& rect, bool present = true);
  // Collects a rectangle for the next batched composition.
  void Invalidate(const gfx::RectF& rect);
  // Composes whatever has been collected (runs from the flush message).
  void FlushDirty();
  bool IsPainting() const { return m_painting; }
  const gfx::Bitmap& BackBuffer() const { return m_canvas.BackBuffer(); }
  // The window's background without elements, for controls that paint what lies behind them.
  const gfx::Bitmap& Background() const { return m_canvas.Background(); }
  const TooltipWindow* Tooltip() const { return m_tooltip.get(); }

  // Element tree, focus, hover and capture.
  UiElement* FirstElement() const { return m_first; }
  UiElement* LastElement() const { return m_last; }
  ElementHandle FocusedElement() const { return m_focus; }
  ElementHandle HoverElement() const { return m_hover; }
  ElementHandle CapturedElement() const { return m_captured; }
  // Moves the focus (the old element receives 10241, the new one 10240); null clears it.
  // Hidden or disabled elements are refused.
  bool SetFocusElement(ElementHandle element);
  // The deepest visible, enabled element at a client point; null when none.
  UiElement* HitTest(float x, float y) const;
  // Every element of the window in tree order (drawing order, parents before children).
  std::vector<UiElement*> ElementsInTreeOrder() const;

  // The window procedure shared by every host.
  static plat::LResult HostWindowProc(plat::WindowHandle window, unsigned message,
                                      plat::WParam wparam, plat::LParam lparam);

 private:
  friend class UiElement;

  plat::LResult WindowProcedure(unsigned message, plat::WParam wparam, plat::LParam lparam);
  plat::LResult CallPrevious(unsigned message, plat::WParam wparam, plat::LParam lparam);
  void ApplyStyles();
  void RebuildBuffers(int width, int height);
  void PaintBackground();
  void ComposeAndPresentAll();
  void Detach();

  // Routing.
  void OnActivate(bool active);
  void OnSize();
  void OnClose();
  void MouseRoutine(unsigned message, plat::WParam wparam, plat::LParam lparam);
  void ReleaseCaptureOnButtonUp(ElementHandle captured, plat::WParam wparam,
                                plat::LParam lparam);
  void PumpPendingMessages();
  void OnLeftButtonDown(ElementHandle element, plat::WParam wparam, plat::LParam lparam);
  void ChangeHover(UiElement* target);
  void OnMouseLeave();
  void KeyRoutine(plat::WParam wparam, plat::LParam lparam);
  bool AcceleratorRoutine(plat::WParam wparam, plat::LParam lparam);
  void MoveFocusByTab();
  void ChangeFocus(ElementHandle element, bool from_mouse, plat::WParam wparam,
                   plat::LParam lparam);
  bool OnGetMinMaxInfo(plat::LParam lparam) const;
  void Activate(UiElement& element, plat::WParam wparam, plat::LParam lparam);
  void ToggleMaximized();
  // False when the handler deleted the host (then nothing of it may be touched).
  bool CallHandler(const HostEventHandler& handler, ElementHandle element, plat::WParam wparam,
                   plat::LParam lparam);
  bool OnTimer(plat::WParam id, plat::LParam lparam);
  void OnFadeTick();
  static void FadeTimerProc(plat::WindowHandle window, unsigned message, std::uintptr_t id,
                            std::uint32_t tick_ms);
  void ScheduleFlush();

  // Called by elements.
  void ForgetElement(ElementHandle element);
  void TooltipTextChanged(const UiElement& element);

  plat::WindowHandle m_window = 0;
  plat::WindowProc m_previous = nullptr;
  ElementHandle m_handle;
  HostOptions m_options;
  std::uint32_t m_style_flags = 0;
  HostHandlers m_handlers;
  ElementHandle m_focus;
  ElementHandle m_hover;
  ElementHandle m_captured;
  bool m_capture = false;
  bool m_painting = false;
  bool m_tracking_mouse = false;
  bool m_flush_posted = false;
  bool m_composed = false;
  ElementHandle m_caption;
  UiElement* m_first = nullptr;
  UiElement* m_last = nullptr;
  AcceleratorList m_accelerators;
  int m_width = 0;
  int m_height = 0;
  plat::CursorHandle m_default_cursor = 0;
  std::unique_ptr<TooltipWindow> m_tooltip;
  HostCanvas m_canvas;
  DirtyRegion m_dirty;
  FrameSizer m_sizer;
  gfx::Bitmap m_background_image;
  int m_fade_alpha = 255;
  int m_close_effect = 0;
  // Cleared by the destructor. A handler may delete the host object itself: code that runs
  // after one keeps a copy of this flag and touches no member once it reads false.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace quarn::ui
