/*
 * Attaching registers an element under its handle, links it into the element tree, gives it a
 * bitmap, sends Created and paints it. The tree is a set of doubly linked sibling lists, and the
 * first and last pointers of each list sit in the parent element or, at the top level, in the
 * host. Later siblings are drawn above earlier ones. Most operations send a message to the
 * element's own handle; a handler may destroy or delete the element, so the code resolves the
 * handle again through the registry before it touches members. Redraw has the Paint message draw
 * into the bitmap, then either invalidates the host area or starts a fade timer.
 */
#include "ui/ui_element.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/element_messages.h"
#include "ui/element_registry.h"
#include "ui/tab_order.h"
#include "ui/toolkit_codes.h"
#include "ui/ui_host.h"

namespace quarn::ui {
namespace {

// Rounds up so a fractional extent covers its last partial pixel, and clamps negatives to zero:
// 10.2 gives 11, -3 gives 0.
int PixelSize(float extent) { return std::max(0, static_cast<int>(std::ceil(extent))); }

}  // namespace

UiElement::~UiElement() { Destroy(); }

ElementHandle UiElement::Attach(plat::WindowHandle window, const gfx::RectF& rect,
                                const ElementOptions& options, ElementHandle parent) {
  // A second Attach on an element that is already attached returns a null handle and changes
  // nothing.
  if (m_handle) return {};
  UiHost* host = UiHost::FromWindow(window);
  if (host == nullptr) return {};
  UiElement* parent_element = nullptr;
  if (parent) {
    parent_element = ElementRegistry::Instance().Resolve(parent);
    // A parent that does not resolve, or that belongs to another host, makes Attach return null
    // before any member changes.
    if (parent_element == nullptr || parent_element->m_host != host) return {};
  }
  m_window = window;
  m_host = host;
  m_rect = rect;
  m_style = options.style;
  m_visible = options.visible;
  // An explicit cursor handle wins over a name; with neither, the value 0 makes the host use its
  // default cursor.
  m_cursor = options.cursor != 0 ? options.cursor
             : options.cursor_name.empty() ? 0
                                           : plat::LoadSystemCursor(options.cursor_name);
  m_animation_interval_ms = std::max(options.animation_interval_ms, 0);
  m_option = options.option;
  m_alpha = 255;
  m_redraw_enabled = true;
  // The element is registered before it is linked and before its bitmap exists, so handlers of
  // Created can already resolve it by handle.
  m_handle = ElementRegistry::Instance().Register(this, window);
  LinkUnder(parent_element);
  CreateBitmap();
  const ElementHandle handle = m_handle;
  SendElementMessage(handle, code::Created);
  // The Created handler may have destroyed the element, so it is repainted only while its handle
  // still resolves to this object.
  if (ElementRegistry::Instance().Resolve(handle) == this) Redraw();
  return m_handle;
}

ElementHandle UiElement::Attach(UiElement& parent, const gfx::RectF& rect,
                                const ElementOptions& options) {
  return Attach(parent.GetParentWindow(), rect, options, parent.GetHandle());
}

ElementHandle UiElement::GetParentElement() const {
  return m_parent != nullptr ? m_parent->m_handle : ElementHandle{};
}

void UiElement::CreateBitmap() {
  m_graphics.reset();
  // The one-by-one style keeps a 1 x 1 bitmap whatever the rectangle; other styles get the
  // rectangle's size rounded up. The old painter is released before m_bitmap is reassigned, and a
  // new one is made on the new bitmap.
  m_bitmap = m_style == kOneByOneStyle
                 ? gfx::Bitmap(1, 1)
                 : gfx::Bitmap(PixelSize(m_rect.width), PixelSize(m_rect.height));
  m_graphics = std::make_unique<gfx::Graphics>(m_bitmap);
}

void UiElement::LinkUnder(UiElement* parent) {
  m_parent = parent;
  // These are references to the list's end slots, so the same code updates either the parent's
  // child list or the host's top-level list.
  UiElement*& first = parent != nullptr ? parent->m_first_child : m_host->m_first;
  UiElement*& last = parent != nullptr ? parent->m_last_child : m_host->m_last;
  // The element is appended at the end, so a newly linked element is the topmost among its
  // siblings.
  m_previous = last;
  m_next = nullptr;
  if (last != nullptr) last->m_next = this;
  last = this;
  if (first == nullptr) first = this;
}

void UiElement::Unlink() {
  if (m_host == nullptr) return;
  UiElement*& first = m_parent != nullptr ? m_parent->m_first_child : m_host->m_first;
  UiElement*& last = m_parent != nullptr ? m_parent->m_last_child : m_host->m_last;
  // With no previous sibling this element was the head, so the head moves to the next sibling; the
  // tail is handled the same way on the next line.
  if (m_previous != nullptr) m_previous->m_next = m_next; else first = m_next;
  if (m_next != nullptr) m_next->m_previous = m_previous; else last = m_previous;
  m_previous = nullptr;
  m_next = nullptr;
  m_parent = nullptr;
}

bool UiElement::SetParentElement(ElementHandle parent) {
  if (!m_handle) return false;
  UiElement* parent_element = nullptr;
  if (parent) {
    parent_element = ElementRegistry::Instance().Resolve(parent);
    // A parent of another window, or one inside this element's own subtree, is refused.
    if (parent_element == nullptr || parent_element->m_host != m_host ||
        parent_element->IsInSubtreeOf(this)) {
      return false;
    }
  }
  // The old area is invalidated while the element still holds its old place in the tree; Redraw
  // then composes it again in the new stacking order.
  InvalidateArea();
  Unlink();
  LinkUnder(parent_element);
  Redraw();
  return true;
}

void UiElement::Destroy() {
  // m_destroying makes re-entrant calls return at once, for example a handler of Destroyed calling
  // Destroy again.
  if (!m_handle || m_destroying) return;
  m_destroying = true;
  InvalidateArea();
  while (m_first_child != nullptr) m_first_child->Destroy();
  const ElementHandle handle = m_handle;
  // Two timers may run per element: one whose id is the handle's value, which the host maps back
  // to the element in OnTimer, and the transition timer.
  plat::KillTimer(m_window, handle.value);
  plat::KillTimer(m_window, handle.TransitionTimerId());
  // The host drops focus, hover, capture and accelerator entries before Destroyed is sent, so no
  // later routing reaches the element.
  if (m_host != nullptr) m_host->ForgetElement(handle);
  SendElementMessage(handle, code::Destroyed);
  Unlink();
  // The element is unregistered only after the Destroyed notification, so handlers of that code
  // can still resolve it.
  ElementRegistry::Instance().Unregister(handle);
  m_transition.Release();
  m_graphics.reset();
  m_bitmap = {};
  // Once the handle is cleared, Attach may be called again on the same object.
  m_handle = {};
  m_host = nullptr;
  m_window = 0;
  m_redraw_enabled = false;
  m_destroying = false;
}

gfx::RectF UiElement::GetRect(bool reapply) {
  if (reapply) Move();
  return m_rect;
}

bool UiElement::Visible(std::optional<bool> visible) {
  if (visible && *visible != m_visible) {
    m_visible = *visible;
    // If a handler destroyed or deleted the element, the requested value is returned without
    // touching any member.
    if (!Notify(m_visible ? code::Shown : code::Hidden)) return *visible;
    if (m_visible) {
      Redraw();
    } else if (m_host != nullptr) {
      // Hiding only invalidates the old area so the host recomposes what lies beneath; the
      // element's bitmap is left as it is.
      m_host->Invalidate(m_rect);
    }
  }
  return m_visible;
}

bool UiElement::Disabled(std::optional<bool> disabled) {
  if (disabled && *disabled != m_disabled) {
    m_disabled = *disabled;
    // Disabling the focused element first clears the host's focus, then tells the element it was
    // deactivated.
    if (m_disabled && m_host != nullptr && m_host->m_focus == m_handle) {
      m_host->m_focus = {};
      if (!Notify(code::Deactivated)) return *disabled;
    }
    // MouseLeft is sent on either change, so the element drops any hover look before it redraws.
    if (!Notify(code::MouseLeft)) return *disabled;
    Redraw();
  }
  return m_disabled;
}

bool UiElement::Focusable(std::optional<bool> focusable) {
  if (focusable) m_focusable = *focusable;
  return m_focusable;
}

bool UiElement::HasFocus() {
  const ElementHandle handle = m_handle;
  const plat::LResult answer = SendElementMessage(handle, code::FocusQuery);
  // -1 means the class procedure gave no answer; otherwise 1 means focused and any other value
  // means not focused.
  if (answer != -1) return answer == 1;
  // A handler may have deleted the element; the host, if still there, knows the focus.
  const UiElement* self = ElementRegistry::Instance().Resolve(handle);
  return self != nullptr && self->m_host != nullptr && self->m_host->m_focus == handle;
}

void UiElement::Redraw() {
  if (!m_handle || !m_redraw_enabled) return;
  // A fade needs an interval and frames, a visible element, a host that is not painting and a
  // visible window; in every other case the area is simply invalidated.
  const bool fade = m_animation_interval_ms > 0 && m_animation_frames > 0 && m_visible &&
                    !m_host->IsPainting() && plat::IsWindowVisible(m_window);
  // old_image is taken from m_bitmap before the Paint message redraws it and becomes the starting
  // frame of the fade.
  gfx::Bitmap old_image = fade ? m_bitmap : gfx::Bitmap();
  const ElementHandle handle = m_handle;
  SendElementMessage(handle, code::Paint);
  // The Paint handler may have destroyed the element; then nothing more is done.
  if (ElementRegistry::Instance().Resolve(handle) != this) return;
  OnBeforeCompose();
  // A hidden element still repaints its bitmap but is not composed.
  if (!m_visible) return;
  if (fade) {
    StartTransition(std::move(old_image));
  } else {
    m_host->Invalidate(m_rect);
  }
}

void UiElement::StartTransition(gfx::Bitmap old_image) {
  m_transition.Begin(std::move(old_image), m_bitmap, m_animation_frames);
  SendElementMessage(m_handle, code::TransitionStarted);
  // The transition has its own timer id, kept apart from the element's general timer, and a
  // callback that bypasses the host's OnTimer.
  plat::SetTimer(m_window, m_handle.TransitionTimerId(),
                 static_cast<unsigned>(m_animation_interval_ms), &UiElement::TransitionTimerProc);
}

void UiElement::TransitionTimerProc(plat::WindowHandle window, unsigned, std::uintptr_t id,
                                    std::uint32_t) {
  // The element's handle is taken as the timer id minus one; a stale timer whose element is gone
  // stops itself.
  UiElement* element = ElementRegistry::Instance().Resolve(ElementHandle{id - 1});
  if (element == nullptr) {
    plat::KillTimer(window, id);
    return;
  }
  element->AnimationStep();
}

void UiElement::AnimationStep() {
  if (!m_handle) return;
  // Step returns true on the last frame; the timer stops, and that last frame is still composed
  // below.
  if (m_transition.Step()) plat::KillTimer(m_window, m_handle.TransitionTimerId());
  m_host->ComposeRect(m_rect);
}

bool UiElement::Notify(unsigned code, plat::LParam lparam) {
  const ElementHandle handle = m_handle;
  SendElementMessage(handle, code, 0, lparam);
  // Returns false when the handle was null or no longer resolves to this object.
  return handle && ElementRegistry::Instance().Resolve(handle) == this;
}

void UiElement::InvalidateArea() const {
  if (m_host != nullptr && m_visible) m_host->Invalidate(m_rect);
}

// Shifts the whole subtree by the same delta without resizing, running OnMoved on each element;
// nothing is invalidated here, because Move covers the area.
void UiElement::Offset(float dx, float dy) {
  m_rect.left += dx;
  m_rect.top += dy;
  for (UiElement* child = m_first_child; child != nullptr; child = child->m_next) {
    child->Offset(dx, dy);
  }
  OnMoved();
}

void UiElement::Move(std::optional<float> left, std::optional<float> top,
                     std::optional<float> width, std::optional<float> height) {
  if (!m_handle) return;
  const gfx::RectF old_rect = m_rect;
  // Example: Move(50) on {10, 20, 100, 30} gives {50, 20, 100, 30}, so dx = 40 and dy = 0, and
  // every child moves 40 to the right.
  const gfx::RectF new_rect{left.value_or(old_rect.left), top.value_or(old_rect.top),
                            width.value_or(old_rect.width), height.value_or(old_rect.height)};
  // While redraw is locked the old place is recomposed by UnlockRedraw instead.
  if (m_redraw_enabled) InvalidateArea();
  // Children keep their place relative to the parent.
  const float dx = new_rect.left - old_rect.left;
  const float dy = new_rect.top - old_rect.top;
  for (UiElement* child = m_first_child; child != nullptr; child = child->m_next) {
    child->Offset(dx, dy);
  }
  m_rect = new_rect;
  // The bitmap is rebuilt only when the whole-pixel size changes: a width going from 100.2 to
  // 100.8 stays at 101 pixels and keeps its bitmap.
  if (PixelSize(new_rect.width) != PixelSize(old_rect.width) ||
      PixelSize(new_rect.height) != PixelSize(old_rect.height)) {
    if (m_style != kOneByOneStyle) CreateBitmap();
  }
  OnMoved();
  Redraw();
}

std::string UiElement::TooltipText(std::optional<std::string_view> text) {
  if (text) {
    m_tooltip = std::string(*text);
    // The host re-registers the tip text at once if this element is hovered.
    if (m_host != nullptr) m_host->TooltipTextChanged(*this);
  }
  return m_tooltip;
}

int UiElement::Style(std::optional<int> style) {
  // A changed style rebuilds the bitmap, since switching to or from kOneByOneStyle changes its
  // size.
  if (style && *style != m_style) {
    m_style = *style;
    if (m_handle) {
      CreateBitmap();
      Redraw();
    }
  }
  return m_style;
}

int UiElement::Option(std::optional<int> option) {
  if (option) m_option = *option;
  return m_option;
}

int UiElement::Alpha(std::optional<int> alpha, bool redraw) {
  if (alpha) {
    // Example: 300 is stored as 255 and -5 as 0; AlphaChanged receives the stored value as lparam.
    m_alpha = std::clamp(*alpha, 0, 255);
    const int stored = m_alpha;
    if (!Notify(code::AlphaChanged, stored)) return stored;
    if (redraw) Redraw();
  }
  return m_alpha;
}

plat::LResult UiElement::SendMessage(unsigned code, plat::WParam wparam, plat::LParam lparam) {
  return SendElementMessage(m_handle, code, wparam, lparam);
}

bool UiElement::PostMessage(unsigned code, plat::WParam wparam, plat::LParam lparam) {
  return PostElementMessage(m_handle, code, wparam, lparam);
}

plat::CursorHandle UiElement::Cursor(std::optional<plat::CursorHandle> cursor) {
  if (cursor) m_cursor = *cursor;
  return m_cursor;
}

plat::CursorHandle UiElement::Cursor(std::string_view system_cursor_name) {
  return Cursor(plat::LoadSystemCursor(system_cursor_name));
}

std::string UiElement::SecondText(std::optional<std::string_view> text) {
  if (text) m_second_text = std::string(*text);
  return m_second_text;
}

float UiElement::Left(std::optional<float> left) {
  // The tolerance keeps a value equal to the current one from causing a Move and a redraw.
  if (left && std::fabs(*left - m_rect.left) > kPositionTolerance) Move(*left);
  return m_rect.left;
}

float UiElement::Top(std::optional<float> top) {
  if (top && std::fabs(*top - m_rect.top) > kPositionTolerance) Move(std::nullopt, *top);
  return m_rect.top;
}

float UiElement::Width(std::optional<float> width) {
  if (width && std::fabs(*width - m_rect.width) > kPositionTolerance) {
    Move(std::nullopt, std::nullopt, *width);
  }
  return m_rect.width;
}

float UiElement::Height(std::optional<float> height) {
  if (height && std::fabs(*height - m_rect.height) > kPositionTolerance) {
    Move(std::nullopt, std::nullopt, std::nullopt, *height);
  }
  return m_rect.height;
}

void UiElement::ZOrder(bool to_top) {
  if (!m_handle) return;
  // The parent is saved because Unlink clears m_parent.
  UiElement* parent = m_parent;
  Unlink();
  // To the top: appended as the last sibling, as in LinkUnder. To the bottom: inserted as the
  // first sibling, so it is drawn first and hit last.
  if (to_top) {
    LinkUnder(parent);
  } else {
    m_parent = parent;
    UiElement*& first = parent != nullptr ? parent->m_first_child : m_host->m_first;
    UiElement*& last = parent != nullptr ? parent->m_last_child : m_host->m_last;
    m_next = first;
    if (first != nullptr) first->m_previous = this;
    first = this;
    if (last == nullptr) last = this;
  }
  // The area is invalidated so the host recomposes the overlap in the new order.
  InvalidateArea();
}

int UiElement::TabOrder() const {
  // Detached elements and elements that are not Tab stops report 0.
  if (m_host == nullptr || !IsTabStop(*this)) return 0;
  int place = 0;
  // Counts Tab stops in depth-first tree order up to and including this element. Example: A
  // (stop), B (no stop), this (stop) gives 2.
  for (const UiElement* element : m_host->ElementsInTreeOrder()) {
    if (IsTabStop(*element)) ++place;
    if (element == this) return place;
  }
  return 0;
}

void UiElement::LockRedraw() {
  // Only the first of several locks records the rectangle, so UnlockRedraw clears the place the
  // element had before any locked moves.
  if (m_redraw_enabled) m_rect_at_lock = m_rect;
  m_redraw_enabled = false;
}

void UiElement::UnlockRedraw() {
  if (!m_handle || m_redraw_enabled) return;
  m_redraw_enabled = true;
  // Move skips invalidation while redraw is locked, so the place recorded at lock time is cleared
  // here before the element repaints.
  m_host->Invalidate(m_rect_at_lock);
  Redraw();
}

void UiElement::AddEventHandler(unsigned code, EventHandler handler) {
  m_events.Add(code, std::move(handler));
}

bool UiElement::VisibleInTree() const {
  for (const UiElement* up = this; up != nullptr; up = up->m_parent) {
    if (!up->m_visible) return false;
  }
  return true;
}

bool UiElement::IsInSubtreeOf(const UiElement* ancestor) const {
  for (const UiElement* up = this; up != nullptr; up = up->m_parent) {
    if (up == ancestor) return true;
  }
  return false;
}

// The base class handles no code and answers -1 to every one.
plat::LResult UiElement::ClassProcedure(unsigned, plat::WParam, plat::LParam) { return -1; }

void UiElement::FireEvent(unsigned code, plat::WParam wparam, plat::LParam lparam) {
  // The handler is matched on both code and wparam; no match, or an empty handler, does nothing.
  const EventHandler* match = m_events.Match(code, wparam);
  if (match == nullptr || !*match) return;
  // A copy, so the handler may replace itself or destroy the element while it runs.
  const EventHandler handler = *match;
  // The event carries the parent's handle and the element's own handle, taken before the handler
  // runs.
  handler(ElementEvent{GetParentElement(), m_handle, code, wparam, lparam});
}

}  // namespace quarn::ui
