#pragma once
// UiElement: the common base of every drawn control. An element is attached under a host
// window (at the top level or under a parent element), keeps its rectangle in window
// coordinates and its own off-screen bitmap, and reacts to messages in its class procedure.
// The application reaches it through its ElementHandle and registers event handlers per code.
//
// Lifetime: the object belongs to whoever created it (usually a member of the application's
// state); Attach enters it into the registry and the tree, Destroy (also run by the
// destructor, and for every element of a host whose window goes away) takes it out again and
// destroys its children. A derived class that frees resources on code 2 calls Destroy() in its
// own destructor, while its class procedure is still the derived one.
//
// Property methods follow one pattern: given a value they store it, notify and redraw; they
// always return the current value.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/graphics.h"
#include "platform/platform.h"
#include "ui/element_event.h"
#include "ui/element_handle.h"
#include "ui/event_table.h"
#include "ui/state_transition.h"

namespace quarn::ui {

class UiHost;

struct ElementOptions {
  int style = 0;                  // kOneByOneStyle: the element keeps a 1 x 1 bitmap
  plat::CursorHandle cursor = 0;  // 0: the host's default cursor
  std::string cursor_name;        // a system cursor name, used when no handle is given
  bool visible = true;
  int animation_interval_ms = 0;  // > 0: changes of look fade over frames of this period
  int option = 0;
};

class UiElement {
 public:
  static constexpr int kOneByOneStyle = 21;

  UiElement() = default;
  virtual ~UiElement();
  UiElement(const UiElement&) = delete;
  UiElement& operator=(const UiElement&) = delete;

  // Creates the element under the host of `window`, at the top level or under `parent`.
  // Null when the window has no host, the element is already attached, or the parent belongs
  // to another window.
  ElementHandle Attach(plat::WindowHandle window, const gfx::RectF& rect,
                       const ElementOptions& options = {}, ElementHandle parent = {});
  ElementHandle Attach(UiElement& parent, const gfx::RectF& rect,
                       const ElementOptions& options = {});

  ElementHandle GetHandle() const { return m_handle; }
  plat::WindowHandle GetParentWindow() const { return m_window; }
  ElementHandle GetParentElement() const;
  // Moves the element under another parent (null: the host's top level) of the same window.
  bool SetParentElement(ElementHandle parent);
  void Destroy();
  bool IsAttached() const { return static_cast<bool>(m_handle); }
  UiHost* Host() const { return m_host; }

  // With `reapply`, the rectangle is first moved onto itself (re-laying out the element).
  gfx::RectF GetRect(bool reapply = false);
  bool Visible(std::optional<bool> visible = std::nullopt);
  bool Disabled(std::optional<bool> disabled = std::nullopt);
  bool Focusable(std::optional<bool> focusable = std::nullopt);
  bool HasFocus();
  // Draws the element into its bitmap (code 15) and has the host compose it.
  void Redraw();
  // Each value not given keeps its current value. Children move along with their parent.
  void Move(std::optional<float> left = std::nullopt, std::optional<float> top = std::nullopt,
            std::optional<float> width = std::nullopt, std::optional<float> height = std::nullopt);
  std::string TooltipText(std::optional<std::string_view> text = std::nullopt);
  int Style(std::optional<int> style = std::nullopt);
  int Option(std::optional<int> option = std::nullopt);
  int Alpha(std::optional<int> alpha = std::nullopt, bool redraw = true);
  plat::LResult SendMessage(unsigned code, plat::WParam wparam = 0, plat::LParam lparam = 0);
  bool PostMessage(unsigned code, plat::WParam wparam = 0, plat::LParam lparam = 0);
  plat::CursorHandle Cursor(std::optional<plat::CursorHandle> cursor = std::nullopt);
  plat::CursorHandle Cursor(std::string_view system_cursor_name);
  std::string SecondText(std::optional<std::string_view> text = std::nullopt);
  // Position setters move only when the value differs by more than kPositionTolerance.
  float Left(std::optional<float> left = std::nullopt);
  float Top(std::optional<float> top = std::nullopt);
  float Width(std::optional<float> width = std::nullopt);
  float Height(std::optional<float> height = std::nullopt);
  // Puts the element above (true) or below (false) its siblings.
  void ZOrder(bool to_top);
  // 1-based place among the host's Tab stops; 0 when Tab never stops here.
  int TabOrder() const;
  void LockRedraw();
  void UnlockRedraw();
  bool RedrawEnabled() const { return m_redraw_enabled; }

  void AddEventHandler(unsigned code, EventHandler handler);

  int Kind() const { return m_kind; }
  bool IsVisible() const { return m_visible; }
  bool IsDisabled() const { return m_disabled; }
  bool IsFocusable() const { return m_focusable; }
  const gfx::RectF& Rect() const { return m_rect; }
  int AnimationIntervalMs() const { return m_animation_interval_ms; }
  // How many frames the next change of look fades over (0: the next change is immediate).
  void SetAnimationFrames(int frames) { m_animation_frames = frames; }
  int AnimationFrames() const { return m_animation_frames; }
  const StateTransition& Transition() const { return m_transition; }
  // The toolkit's own transition frame: the old look cross-fading into the new one.
  void DrawTransitionFrame(gfx::Graphics& graphics, int alpha) {
    m_transition.DrawFrame(graphics, m_rect, alpha);
  }
  // One tick of the state transition: the next frame is composed; the timer stops at the end.
  void AnimationStep();

  // The element tree (window coordinates; later siblings are drawn above earlier ones).
  UiElement* ParentElement() const { return m_parent; }
  UiElement* FirstChild() const { return m_first_child; }
  UiElement* LastChild() const { return m_last_child; }
  UiElement* PreviousSibling() const { return m_previous; }
  UiElement* NextSibling() const { return m_next; }
  // Visible itself and every ancestor.
  bool VisibleInTree() const;
  // This element is `ancestor` or lies somewhere below it.
  bool IsInSubtreeOf(const UiElement* ancestor) const;

  const gfx::Bitmap& Bitmap() const { return m_bitmap; }

  // The class procedure: one switch on the code; -1 means "not handled, do the default".
  virtual plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam);
  // Calls the first matching event handler (after the class procedure has run).
  void FireEvent(unsigned code, plat::WParam wparam, plat::LParam lparam);

  static constexpr float kPositionTolerance = 0.0000001f;

 protected:
  void SetKind(int kind) { m_kind = kind; }
  gfx::Bitmap& Canvas() { return m_bitmap; }
  // Graphics on the element's bitmap; valid between attach and destroy.
  gfx::Graphics* Painter() { return m_graphics.get(); }
  // Runs before the host composes the element after a repaint.
  virtual void OnBeforeCompose() {}
  // Runs after the rectangle changed (size or position), before the element redraws.
  virtual void OnMoved() {}

 private:
  friend class UiHost;

  void CreateBitmap();
  void LinkUnder(UiElement* parent);
  void Unlink();
  void Offset(float dx, float dy);
  // Sends a notification to the element itself; false when a handler destroyed or deleted it
  // meanwhile (then no member may be touched any more).
  bool Notify(unsigned code, plat::LParam lparam = 0);
  void StartTransition(gfx::Bitmap old_image);
  void InvalidateArea() const;
  static void TransitionTimerProc(plat::WindowHandle window, unsigned message,
                                  std::uintptr_t id, std::uint32_t tick_ms);

  plat::WindowHandle m_window = 0;
  ElementHandle m_handle;
  UiElement* m_parent = nullptr;
  bool m_visible = true;
  bool m_disabled = false;
  bool m_focusable = true;
  bool m_redraw_enabled = false;
  plat::CursorHandle m_cursor = 0;
  EventTable m_events;
  gfx::RectF m_rect;
  gfx::RectF m_rect_at_lock;
  std::string m_tooltip;
  std::string m_second_text;
  int m_kind = 0;
  UiElement* m_first_child = nullptr;
  UiElement* m_last_child = nullptr;
  UiElement* m_previous = nullptr;
  UiElement* m_next = nullptr;
  gfx::Bitmap m_bitmap;
  std::unique_ptr<gfx::Graphics> m_graphics;
  UiHost* m_host = nullptr;
  int m_alpha = 255;
  int m_animation_interval_ms = 0;
  int m_animation_frames = 0;
  StateTransition m_transition;
  int m_style = 0;
  int m_option = 0;
  bool m_destroying = false;
};

}  // namespace quarn::ui
