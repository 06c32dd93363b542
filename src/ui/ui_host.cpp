/*
 * UiHost subclasses a platform window: it replaces the window procedure with HostWindowProc and
 * draws all attached elements into an off-screen canvas that it presents to the window. Elements
 * report changed areas through Invalidate; the host gathers these as dirty rectangles and posts
 * itself a single FlushDirty message, which composes and presents them together. Mouse, keyboard
 * and focus messages go to elements by handle through SendElementMessage. The hovered, captured,
 * focused and caption elements are kept as handles, so a destroyed element simply stops resolving.
 * Any handler may delete the host, so methods copy the shared life flag first and check it after
 * each call out. While m_painting is set during fades and open or close animations, no composition
 * happens.
 */
#include "ui/ui_host.h"

#include <algorithm>
#include <cmath>

#include "base/code_page.h"
#include "gfx/image_decoder.h"
#include "ui/element_messages.h"
#include "ui/element_registry.h"
#include "ui/posted_message_store.h"
#include "ui/tab_order.h"
#include "ui/toolkit.h"
#include "ui/toolkit_codes.h"
#include "ui/tooltip_window.h"
#include "ui/ui_element.h"
#include "ui/window_animation.h"

namespace quarn::ui {
namespace {

// Together with kFadeStep, opacity runs 0, 51, 102, 153, 204, 255: five ticks of 50 ms, about a
// quarter of a second.
constexpr int kFadeTickMs = 50;
constexpr int kFadeStep = 51;
constexpr int kMaximizeBandHeight = 30;  // a double click on no element up here maximises

// Left and top are floored and right and bottom ceiled, so partly covered pixels are included.
// Example: left 10.5, width 5 gives pixels 10 to 16.
plat::Rect OuterPixels(const gfx::RectF& rect) {
  return {static_cast<int>(std::floor(rect.left)), static_cast<int>(std::floor(rect.top)),
          static_cast<int>(std::ceil(rect.Right())), static_cast<int>(std::ceil(rect.Bottom()))};
}

// Left and top edges are inclusive and right and bottom edges exclusive, each within the
// tolerance.
bool Accepts(const gfx::RectF& rect, float x, float y) {
  constexpr float tolerance = UiElement::kPositionTolerance;
  return x - rect.left > -tolerance && rect.Right() - x > tolerance && y - rect.top > -tolerance &&
         rect.Bottom() - y > tolerance;
}

// Walks from the last sibling backwards because later siblings lie on top. Hidden or disabled
// elements, with their subtrees, are skipped. The first element containing the point is searched
// again for a child, so the deepest element hit wins over its ancestors.
UiElement* HitTestSiblings(UiElement* last, float x, float y) {
  for (UiElement* element = last; element != nullptr; element = element->PreviousSibling()) {
    if (!element->IsVisible() || element->IsDisabled() || !Accepts(element->Rect(), x, y)) continue;
    UiElement* child = HitTestSiblings(element->LastChild(), x, y);
    return child != nullptr ? child : element;
  }
  return nullptr;
}

// Pre-order depth-first: each element comes before its children, and siblings come in drawing
// order.
void CollectTree(UiElement* first, std::vector<UiElement*>& out) {
  for (UiElement* element = first; element != nullptr; element = element->NextSibling()) {
    out.push_back(element);
    CollectTree(element->FirstChild(), out);
  }
}

ElementHandle HandleOf(const UiElement* element) {
  return element != nullptr ? element->GetHandle() : ElementHandle{};
}

// A copy of the host's life flag, taken before anything that may run a handler: a handler may
// delete the host object itself, and then nothing of it may be touched again.
using AliveFlag = std::shared_ptr<const bool>;

}  // namespace

// The reserved handle has no element behind it; its value serves as the fade timer's id.
UiHost::UiHost() : m_handle(ElementRegistry::Instance().Reserve()) {}

UiHost::~UiHost() {
  *m_alive = false;
  if (m_window == 0) return;
  const plat::WindowHandle window = m_window;
  const plat::WindowProc previous = m_previous;
  Detach();
  // Detach clears m_window and m_previous, so both are saved first; the previous procedure is put
  // back only if the window still exists.
  if (plat::IsWindow(window)) plat::SetWindowProc(window, previous);
}

UiHost* UiHost::FromWindow(plat::WindowHandle window) {
  if (window == 0) return nullptr;
  return reinterpret_cast<UiHost*>(plat::GetProp(window, kHostProperty));
}

bool UiHost::Attach(plat::WindowHandle window, const HostOptions& options) {
  // Refused when this host is already attached, the window is invalid, or the window already has a
  // host.
  if (m_window != 0 || !plat::IsWindow(window) || FromWindow(window) != nullptr) return false;
  m_window = window;
  m_options = options;
  m_default_cursor = DefaultCursor();
  ApplyStyles();
  const plat::Rect client = plat::GetClientRect(window);
  m_width = client.Width();
  m_height = client.Height();
  // The buffers match the client area before any element can attach.
  RebuildBuffers(m_width, m_height);
  if (!options.background_image.empty()) {
    m_background_image = gfx::DecodeImage(options.background_image);
  }
  m_tooltip = std::make_unique<TooltipWindow>(window);
  // ApplyStyles has stripped ThickFrame; a resizable host gets it back here, after resizable was
  // settled there.
  if (m_options.resizable.value_or(false)) {
    plat::SetStyle(window, plat::StyleKind::Style,
                   plat::GetStyle(window, plat::StyleKind::Style) | plat::style::ThickFrame);
  }
  // The window is subclassed last, so HostWindowProc sees messages only once all state is ready;
  // the old procedure is kept for CallPrevious.
  m_previous = plat::SetWindowProc(window, &UiHost::HostWindowProc);
  return true;
}

void UiHost::ApplyStyles() {
  std::uint32_t style = plat::GetStyle(m_window, plat::StyleKind::Style);
  const std::optional<std::uint32_t>& given = m_options.style_flags;
  // When the options leave resizable unset, it follows whether the window had a thick frame.
  if (!m_options.resizable) m_options.resizable = (style & plat::style::ThickFrame) != 0;
  // SysMenu is added unless style_flags is given as exactly 0.
  if (!given || *given != 0) style |= plat::style::SysMenu;
  m_style_flags = given.value_or(0);
  // With no flags given, or with the Standard bit, the caption bits are set, and maximise and
  // minimise follow the window's own boxes.
  if (!given || (*given & host_style::Standard) != 0) {
    m_style_flags |= 1 | host_style::HasCaption | 4;
    if ((style & plat::style::MaximizeBox) != 0) m_style_flags |= host_style::CanMaximize;
    if ((style & plat::style::MinimizeBox) != 0) m_style_flags |= host_style::CanMinimize;
  }
  m_style_flags |= host_style::Always;
  style |= plat::style::Popup;
  // From here on FromWindow finds this host for the window.
  plat::SetProp(m_window, kHostProperty, reinterpret_cast<std::uintptr_t>(this));
  // The border styles are removed; boxes the flags do not allow are removed too.
  style &= ~(plat::style::ThickFrame | plat::style::DialogFrame | plat::style::Border);
  if ((m_style_flags & host_style::CanMinimize) == 0) style &= ~plat::style::MinimizeBox;
  if ((m_style_flags & host_style::CanMaximize) == 0) style &= ~plat::style::MaximizeBox;
  plat::SetStyle(m_window, plat::StyleKind::Style, style);
  if (IsLayered()) {
    plat::SetStyle(m_window, plat::StyleKind::ExStyle,
                   plat::GetStyle(m_window, plat::StyleKind::ExStyle) | plat::exstyle::Layered);
  }
}

void UiHost::Detach() {
  const plat::WindowHandle window = m_window;
  // This stops the fade timer, whose id is the host handle's value.
  plat::KillTimer(window, m_handle.value);
  m_tooltip.reset();
  // Without buffers the elements' farewell repaints are ignored.
  m_canvas.Release();
  while (m_first != nullptr) m_first->Destroy();
  // Element messages still pending for this window are dropped, so none arrives after detach.
  PostedMessageStore::Instance().DropWindow(window);
  plat::RemoveProp(window, kHostProperty);
  m_window = 0;
  m_previous = nullptr;
  // All routing state is reset, so a later Attach starts clean.
  m_focus = m_hover = m_captured = m_caption = {};
  m_capture = m_painting = m_tracking_mouse = m_flush_posted = m_composed = false;
  m_accelerators.Clear();
  m_dirty.Clear();
}

void UiHost::SetDefaultCursor(std::string_view system_cursor_name) {
  m_default_cursor = plat::LoadSystemCursor(system_cursor_name);
}

// --- rendering ------------------------------------------------------------------------------

void UiHost::RebuildBuffers(int width, int height) {
  m_canvas.Resize(width, height);
  // Pending dirty rectangles are dropped because they refer to the old buffer.
  m_dirty.Clear();
}

void UiHost::PaintBackground() {
  // A window without per-pixel alpha shows black where nothing is painted.
  gfx::Graphics* graphics = m_canvas.BeginBackground(IsLayered() ? 0u : 0xFF000000u);
  // The canvas gives no graphics when it is empty, for example at zero size.
  if (graphics == nullptr) return;
  const gfx::RectF whole{0, 0, static_cast<float>(m_canvas.Width()),
                         static_cast<float>(m_canvas.Height())};
  // Layers go from bottom to top: colour, then image, then the custom painter.
  if (m_options.background_color) graphics->FillRectangle(whole, *m_options.background_color);
  if (!m_background_image.IsEmpty()) graphics->DrawImage(m_background_image, whole);
  if (m_handlers.background) {
    // The painter is copied before the call, so it may replace m_handlers.background while it
    // runs.
    const BackgroundPainter painter = m_handlers.background;
    painter(m_window, *graphics, m_canvas.Width(), m_canvas.Height());
  }
}

void UiHost::ComposeAndPresentAll() {
  if (m_window == 0) return;
  // A full composition covers every dirty area, so those are dropped.
  m_dirty.Clear();
  PaintBackground();
  m_canvas.ComposeAll(m_first);
  m_canvas.PresentAll(m_window);
  // m_composed tells ShowWindow that the window already holds a full image.
  m_composed = true;
}

void UiHost::ComposeRect(const gfx::RectF& rect, bool present) {
  // Nothing is composed during fades and animations or without buffers.
  if (m_window == 0 || m_painting || m_canvas.IsEmpty()) return;
  const plat::Rect pixels = OuterPixels(rect);
  m_canvas.ComposeRect(pixels, m_first);
  if (!present) return;
  // A layered window is presented as a whole; others only in the composed pixels.
  if (IsLayered()) {
    m_canvas.PresentAll(m_window);
  } else {
    m_canvas.Present(m_window, pixels);
  }
}

void UiHost::Invalidate(const gfx::RectF& rect) {
  if (m_window == 0 || m_painting || m_canvas.IsEmpty()) return;
  // While the window is hidden no area is tracked; the flag makes the next show compose
  // everything.
  if (!plat::IsWindowVisible(m_window)) {
    m_composed = false;  // the whole window is composed when it shows again
    return;
  }
  m_dirty.Add(OuterPixels(rect), m_canvas.Width(), m_canvas.Height());
  ScheduleFlush();
}

void UiHost::ScheduleFlush() {
  if (m_flush_posted || m_dirty.Empty()) return;
  // If posting fails the flag stays false and the next Invalidate tries again; one posted message
  // serves every rectangle added before it arrives.
  m_flush_posted = plat::PostMessage(m_window, host_msg::FlushDirty, 0, 0);
}

void UiHost::FlushDirty() {
  // The flag is cleared first, so an Invalidate during composition can post again.
  m_flush_posted = false;
  if (m_window == 0 || m_painting || m_dirty.Empty()) {
    m_dirty.Clear();
    return;
  }
  for (const plat::Rect& rect : m_dirty.Rects()) m_canvas.ComposeRect(rect, m_first);
  if (IsLayered()) {
    m_canvas.PresentAll(m_window);
  } else {
    // A non-layered window is presented within the union of the dirty rectangles.
    m_canvas.Present(m_window, m_dirty.Bounds());
  }
  m_dirty.Clear();
}

void UiHost::Show(int effect) {
  if (m_window == 0) return;
  if (IsLayered() && m_options.corner > 0) plat::SetWindowRoundShape(m_window, m_options.corner);
  ComposeAndPresentAll();
  // Every effect other than 1 shows the window at full opacity at once.
  if (effect != 1) {
    plat::SetWindowOpacity(m_window, 255);
    plat::ShowWindow(m_window, plat::ShowCommand::ShowNormal);
    return;
  }
  // Fade in: repaints wait until the window is fully opaque, then one composition covers them.
  m_painting = true;
  m_fade_alpha = 0;
  plat::SetWindowOpacity(m_window, 0);
  plat::ShowWindow(m_window, plat::ShowCommand::ShowNormal);
  // The timer's id is the host handle's value; FadeTimerProc checks it against this host.
  plat::SetTimer(m_window, m_handle.value, kFadeTickMs, &UiHost::FadeTimerProc);
}

void UiHost::FadeTimerProc(plat::WindowHandle window, unsigned, std::uintptr_t id,
                           std::uint32_t) {
  UiHost* host = FromWindow(window);
  // A timer from a window without a host, or with another id, stops itself.
  if (host == nullptr || host->m_handle.value != id) {
    plat::KillTimer(window, id);
    return;
  }
  host->OnFadeTick();
}

void UiHost::OnFadeTick() {
  m_fade_alpha = std::min(255, m_fade_alpha + kFadeStep);
  plat::SetWindowOpacity(m_window, m_fade_alpha);
  if (m_fade_alpha < 255) {
    // During the fade the existing image is presented again without composing.
    m_canvas.PresentAll(m_window);
    return;
  }
  plat::KillTimer(m_window, m_handle.value);
  m_painting = false;
  // The last tick ends the fade; one full composition then takes in every change made while
  // painting was suppressed.
  ComposeAndPresentAll();
}

void UiHost::PumpPendingMessages() {
  plat::Message message;
  while (plat::PeekMessage(message, true)) {
    if (message.message == plat::msg::Quit) {
      // Quit is posted again and pumping stops, so the application's own loop still receives it.
      plat::PostQuitMessage(static_cast<int>(message.wparam));
      return;
    }
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
}

void UiHost::ShowAnimated(int effect, int duration_ms) {
  const AliveFlag alive = m_alive;
  PumpPendingMessages();
  if (!*alive || m_window == 0) return;
  // Effect 0 shows at once; the rounded shape then depends on rounded_corners alone.
  if (effect == 0) {
    if (m_options.rounded_corners && m_options.corner > 0) {
      plat::SetWindowRoundShape(m_window, m_options.corner);
    }
    ComposeAndPresentAll();
    plat::SetWindowOpacity(m_window, 255);
    plat::ShowWindow(m_window, plat::ShowCommand::ShowNormal);
    return;
  }
  const plat::WindowHandle window = m_window;
  const std::uint32_t ex_style = plat::GetStyle(window, plat::StyleKind::ExStyle);
  // The window is made layered for the animation only; the saved extended style is restored
  // afterwards.
  plat::SetStyle(window, plat::StyleKind::ExStyle, ex_style | plat::exstyle::Layered);
  ComposeAndPresentAll();
  m_painting = true;
  plat::SetWindowOpacity(window, 0);
  plat::ShowWindow(window, plat::ShowCommand::ShowNormal);
  WindowAnimation(window, m_canvas.BackBuffer()).PlayOpening(effect, duration_ms);
  // After the animation returns, the host may be deleted or the window may belong to another
  // state, so both are checked first.
  if (!*alive || m_window != window) return;  // destroyed while animating
  m_painting = false;
  if ((IsLayered() || m_options.rounded_corners) && m_options.corner > 0) {
    plat::SetWindowRoundShape(window, m_options.corner);
  }
  plat::SetStyle(window, plat::StyleKind::ExStyle, ex_style);
  plat::SetWindowOpacity(window, 255);
  ComposeAndPresentAll();
}

void UiHost::OnClose() {
  const AliveFlag alive = m_alive;
  const plat::WindowHandle window = m_window;
  // The closing animation runs only for a visible window whose canvas holds an image; otherwise
  // the window is only hidden.
  if (plat::IsWindowVisible(window) && !m_canvas.IsEmpty()) {
    const std::uint32_t ex_style = plat::GetStyle(window, plat::StyleKind::ExStyle);
    plat::SetStyle(window, plat::StyleKind::ExStyle, ex_style | plat::exstyle::Layered);
    m_painting = true;
    WindowAnimation(window, m_canvas.BackBuffer()).PlayClosing(m_close_effect);
    if (!*alive || m_window != window) return;
    plat::ShowWindow(window, plat::ShowCommand::Hide);
    // Leave the window ready to be shown again as it was.
    plat::SetStyle(window, plat::StyleKind::ExStyle, ex_style);
    plat::SetWindowOpacity(window, 255);
    m_painting = false;
    m_canvas.PresentAll(window);
    return;
  }
  plat::ShowWindow(window, plat::ShowCommand::Hide);
}

void UiHost::OnSize() {
  const plat::Rect client = plat::GetClientRect(m_window);
  // A client size that did not change, as after a pure move, does nothing.
  if (client.Width() == m_width && client.Height() == m_height) return;
  m_width = client.Width();
  m_height = client.Height();
  if (m_handlers.size) {
    const AliveFlag alive = m_alive;
    const SizeHandler handler = m_handlers.size;
    // The handler runs before the buffers are rebuilt and may lay elements out again; the full
    // composition below covers their changes.
    handler(m_window, m_width, m_height);
    if (!*alive || m_window == 0) return;
  }
  RebuildBuffers(m_width, m_height);
  // Marked as not composed, so a window hidden now composes everything when shown.
  m_composed = false;
  if (plat::IsWindowVisible(m_window) && !m_painting) ComposeAndPresentAll();
}

// --- the window procedure -----------------------------------------------------------------

plat::LResult UiHost::HostWindowProc(plat::WindowHandle window, unsigned message,
                                     plat::WParam wparam, plat::LParam lparam) {
  UiHost* host = FromWindow(window);
  // A window with no host property, for example after Detach, gets the default procedure.
  if (host == nullptr) return plat::DefaultWindowProc(window, message, wparam, lparam);
  return host->WindowProcedure(message, wparam, lparam);
}

plat::LResult UiHost::CallPrevious(unsigned message, plat::WParam wparam, plat::LParam lparam) {
  // A detached host has no previous procedure to call.
  if (m_window == 0) return 0;
  return plat::CallWindowProc(m_previous, m_window, message, wparam, lparam);
}

plat::LResult UiHost::WindowProcedure(unsigned message, plat::WParam wparam,
                                      plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  if (m_handlers.message_hook) {
    const MessageHook hook = m_handlers.message_hook;
    const plat::LResult result = hook(m_window, message, wparam, lparam);
    // Any answer from the hook other than -1 consumes the message, as does the host's deletion.
    if (result != -1 || !*alive || m_window == 0) return result;
  }
  switch (message) {
    case plat::msg::Destroy: {
      const plat::WindowHandle window = m_window;
      const plat::WindowProc previous = m_previous;
      // The elements are gone before the previous procedure sees Destroy; both values were saved
      // because Detach clears them.
      Detach();
      return plat::CallWindowProc(previous, window, message, wparam, lparam);
    }
    case plat::msg::Size:
      OnSize();
      return *alive ? CallPrevious(message, wparam, lparam) : 0;
    case plat::msg::Activate:
      OnActivate(wparam != 0);
      return *alive ? CallPrevious(message, wparam, lparam) : 0;
    case plat::msg::SetText: {
      const plat::LResult result = CallPrevious(message, wparam, lparam);
      // The title is passed to the caption element, converted to GBK, only when the previous
      // procedure accepted the text.
      if (result != 0 && (m_style_flags & host_style::HasCaption) != 0 && m_caption &&
          lparam != 0) {
        std::string title = Utf8ToGbk(reinterpret_cast<const char*>(lparam));
        SendElementMessage(m_caption, code::SetText, 0, reinterpret_cast<plat::LParam>(&title));
      }
      return result;
    }
    case plat::msg::Paint:
      return 0;  // the window system keeps the presented image
    case plat::msg::Close:
      OnClose();
      return *alive ? CallPrevious(message, wparam, lparam) : 0;
    case plat::msg::ShowWindow:
      if (wparam != 0 && !m_composed && !m_painting) ComposeAndPresentAll();
      return *alive ? CallPrevious(message, wparam, lparam) : 0;
    case plat::msg::SetCursor: {
      const UiElement* hover = ElementRegistry::Instance().Resolve(m_hover);
      plat::CursorHandle cursor =
          hover != nullptr && hover->m_cursor != 0 ? hover->m_cursor : m_default_cursor;
      if (m_options.resizable.value_or(false) && !plat::IsMaximized(m_window)) {
        const plat::Point pointer = plat::ScreenToClient(m_window, plat::GetCursorPos());
        const int edges = FrameSizer::EdgesAt(plat::GetClientRect(m_window), pointer.x, pointer.y);
        if (edges != 0) cursor = plat::LoadSystemCursor(FrameSizer::CursorName(edges));
      }
      plat::SetCursor(m_window, cursor);
      // Returning 1 keeps the window system from setting its own cursor.
      return 1;
    }
    case plat::msg::NcActivate:
      return 1;
    case plat::msg::NcCalcSize:
      return wparam == 1 ? 1 : CallPrevious(message, wparam, lparam);
    case plat::msg::GetMinMaxInfo:
      return OnGetMinMaxInfo(lparam) ? 0 : CallPrevious(message, wparam, lparam);
    case plat::msg::StyleChanged: {
      constexpr std::uint32_t frame = plat::style::DialogFrame | plat::style::Border;
      const std::uint32_t style = plat::GetStyle(m_window, plat::StyleKind::Style);
      if (static_cast<plat::StyleKind>(wparam) == plat::StyleKind::Style && (style & frame) != 0) {
        // Frame bits set later are stripped again, so the window stays without a frame.
        plat::SetStyle(m_window, plat::StyleKind::Style, style & ~frame);
      }
      return CallPrevious(message, wparam, lparam);
    }
    case plat::msg::KeyDown:
      KeyRoutine(wparam, lparam);
      return 0;
    case plat::msg::KeyUp:
    case plat::msg::Char:
    case plat::msg::ImeComposition:
    case plat::msg::Command:
    case plat::msg::MouseWheel:
      // These messages reach only the focused element; with no focus the handle is null.
      SendElementMessage(m_focus, message, wparam, lparam);
      return 0;
    case plat::msg::SysKeyDown:
    case plat::msg::SysKeyUp:
      // The window system's own Alt shortcuts keep working behind the element.
      SendElementMessage(m_focus, message, wparam, lparam);
      return *alive ? CallPrevious(message, wparam, lparam) : 0;
    case plat::msg::SysChar:
      // An accelerator that matched ends the message here; otherwise the previous procedure gets
      // it.
      return AcceleratorRoutine(wparam, lparam) || !*alive
                 ? 0
                 : CallPrevious(message, wparam, lparam);
    case plat::msg::MouseMove:
      // Leave tracking is requested again after each leave; the result records whether it took.
      if (!m_tracking_mouse) m_tracking_mouse = plat::TrackMouseLeave(m_window);
      MouseRoutine(message, wparam, lparam);
      return 0;
    case plat::msg::LeftButtonDown:
    case plat::msg::LeftButtonUp:
    case plat::msg::RightButtonDown:
    case plat::msg::RightButtonUp:
      MouseRoutine(message, wparam, lparam);
      return 0;
    case plat::msg::LeftButtonDoubleClick:
      // A double click is replayed as a button down with a marker in wparam, which
      // OnLeftButtonDown recognises.
      plat::SendMessage(m_window, plat::msg::LeftButtonDown, kDoubleClickMarker, lparam);
      return 0;
    case plat::msg::MouseLeave:
      OnMouseLeave();
      return 0;
    case plat::msg::Timer:
      // Timers named after an element of this host become code::Timer messages; all others go to
      // the previous procedure.
      return OnTimer(wparam, lparam) ? 0 : CallPrevious(message, wparam, lparam);
    case host_msg::Focus:
      // An lparam of 0 is ignored.
      if (lparam != 0) SetFocusElement(ElementHandle::FromParam(lparam));
      return 0;
    case host_msg::RegisterAccelerator:
      m_accelerators.Register(ElementHandle{wparam}, static_cast<unsigned>(lparam));
      return 0;
    case host_msg::PresentLayered:
      m_canvas.PresentAll(m_window);
      return 0;
    case host_msg::ComposeRect: {
      const plat::Rect rect = RectFromParam(lparam);
      ComposeRect({static_cast<float>(rect.left), static_cast<float>(rect.top),
                   static_cast<float>(rect.Width()), static_cast<float>(rect.Height())});
      return wparam == 1 ? 0 : 1;
    }
    case host_msg::ElementNotify: {
      const ElementHandle element{wparam};
      SendElementMessage(element, host_msg::ElementNotify, wparam, lparam);
      // A host deleted by the element's handler took its elements along: no target then.
      const UiElement* target = ElementRegistry::Instance().Resolve(element);
      // The element's area is invalidated only when lparam is 1, the element still belongs to this
      // host, and the host is not painting.
      if (target == nullptr || target->m_host != this || lparam != 1 || m_painting) return 0;
      Invalidate(target->Rect());
      return 1;
    }
    case host_msg::PostedElementMessage: {
      const auto posted =
          PostedMessageStore::Instance().Take(m_window, static_cast<std::uintptr_t>(lparam));
      if (!posted) return 0;
      return SendElementMessage(posted->element, posted->code, posted->wparam, posted->lparam);
    }
    case host_msg::FlushDirty:
      FlushDirty();
      return 0;
    default:
      return CallPrevious(message, wparam, lparam);
  }
}

bool UiHost::OnGetMinMaxInfo(plat::LParam lparam) const {
  auto* info = reinterpret_cast<plat::MinMaxInfo*>(lparam);
  if (info == nullptr) return false;
  const plat::Rect work = plat::GetWorkArea();
  // A maximised window fills the work area.
  info->max_size = {work.Width(), work.Height()};
  info->max_position = {work.left, work.top};
  const SizeLimits& limits = m_options.size_limits;
  // Limits of 0 or less keep the window system's own values.
  if (limits.min_width > 0) info->min_track_size.x = limits.min_width;
  if (limits.min_height > 0) info->min_track_size.y = limits.min_height;
  if (limits.max_width > 0) info->max_track_size.x = limits.max_width;
  if (limits.max_height > 0) info->max_track_size.y = limits.max_height;
  return true;
}

bool UiHost::OnTimer(plat::WParam id, plat::LParam lparam) {
  const ElementHandle element{id};
  const UiElement* target = ElementRegistry::Instance().Resolve(element);
  // Returning false sends the timer on to the previous procedure.
  if (target == nullptr || target->m_host != this) return false;
  SendElementMessage(element, code::Timer, id, lparam);
  return true;
}

void UiHost::OnActivate(bool active) {
  if (active) {
    // On activation only the captured element hears of it; deactivation ends hover and capture
    // below.
    if (m_captured) SendElementMessage(m_captured, code::Activated);
    return;
  }
  const AliveFlag alive = m_alive;
  if (m_hover) SendElementMessage(m_hover, code::MouseLeft);
  if (!*alive || !m_capture) return;
  // Capture is released only after Deactivated, and only if the host survived it.
  SendElementMessage(m_captured, code::Deactivated);
  if (!*alive) return;
  plat::ReleaseCapture();
  m_capture = false;
}

// --- mouse -----------------------------------------------------------------------------------

UiElement* UiHost::HitTest(float x, float y) const { return HitTestSiblings(m_last, x, y); }

bool UiHost::CallHandler(const HostEventHandler& handler, ElementHandle element,
                         plat::WParam wparam, plat::LParam lparam) {
  if (!handler) return true;
  const AliveFlag alive = m_alive;
  const UiElement* target = ElementRegistry::Instance().Resolve(element);
  // The handler is copied so it may replace itself; the kind is 0 when the element no longer
  // resolves.
  const HostEventHandler call = handler;
  call(HostEvent{m_window, element, wparam, lparam, target != nullptr ? target->Kind() : 0});
  // False tells callers the host was deleted and they must stop.
  return *alive;
}

void UiHost::MouseRoutine(unsigned message, plat::WParam wparam, plat::LParam lparam) {
  if (m_painting) return;
  // Frame sizing is off while an element holds the capture.
  const bool may_size = m_options.resizable.value_or(false) && !(m_capture && m_captured);
  if (may_size && m_sizer.OnMouse(m_window, message, lparam)) return;
  const AliveFlag alive = m_alive;
  if (m_capture && m_captured) {
    const ElementHandle captured = m_captured;
    // The captured element gets every mouse message wherever the pointer is, with its own handle
    // value as wparam.
    SendElementMessage(captured, message, captured.value, lparam);
    if (*alive && message == plat::msg::LeftButtonUp) {
      ReleaseCaptureOnButtonUp(captured, wparam, lparam);
    }
    return;
  }
  const float x = static_cast<float>(plat::PointParamX(lparam));
  const float y = static_cast<float>(plat::PointParamY(lparam));
  const ElementHandle under = HandleOf(HitTest(x, y));
  const ElementHandle old_hover = m_hover;
  // A hover change sends MouseLeft to the old element, with the new one as lparam, before the
  // message itself is handled.
  if (old_hover && under != old_hover) {
    const UiElement* old_element = ElementRegistry::Instance().Resolve(old_hover);
    if (old_element != nullptr && old_element->IsVisible()) {
      SendElementMessage(old_hover, code::MouseLeft, 0, under.AsParam());
      if (!*alive || !CallHandler(m_handlers.mouse_left, old_hover, 0, 0)) return;
    }
  }
  switch (message) {
    case plat::msg::LeftButtonDown:
      // Any press hides the tooltip.
      if (m_tooltip) m_tooltip->Hide();
      OnLeftButtonDown(under, wparam, lparam);
      break;
    case plat::msg::RightButtonDown:
      CallHandler(m_handlers.right_down, under, wparam, lparam);
      break;
    case plat::msg::RightButtonUp:
      CallHandler(m_handlers.right_up, under, wparam, lparam);
      break;
    case plat::msg::MouseMove:
      // Hover changes only on a move.
      if (under != m_hover) ChangeHover(ElementRegistry::Instance().Resolve(under));
      break;
    default:
      break;
  }
  if (!*alive || m_window == 0) return;
  // After the host's own handling, the element under the pointer gets the raw message; with no
  // element the handle is null.
  SendElementMessage(under, message, wparam, lparam);
  if (!*alive) return;
  // The hover is kept only if the element under the pointer still resolves.
  m_hover = ElementRegistry::Instance().Resolve(under) != nullptr ? under : ElementHandle{};
}

void UiHost::ReleaseCaptureOnButtonUp(ElementHandle captured, plat::WParam wparam,
                                      plat::LParam lparam) {
  // The released handler runs first; if it deletes the host, nothing more happens.
  if (!CallHandler(m_handlers.released, captured, wparam, lparam)) return;
  plat::ReleaseCapture();
  m_capture = false;
  m_captured = {};
  if (m_window == 0) return;
  const float x = static_cast<float>(plat::PointParamX(lparam));
  const float y = static_cast<float>(plat::PointParamY(lparam));
  UiElement* under = HitTest(x, y);
  const ElementHandle under_handle = HandleOf(under);
  // A click needs release over the element that was pressed: pressed and released on A gives
  // Clicked to A; released on B gives MouseLeft to A and B becomes the hover.
  if (under_handle == captured) {
    SendElementMessage(captured, code::Clicked, captured.value, lparam);
    CallHandler(m_handlers.clicked, captured, wparam, lparam);
    return;
  }
  const AliveFlag alive = m_alive;
  const UiElement* captured_element = ElementRegistry::Instance().Resolve(captured);
  if (captured_element != nullptr && captured_element->IsVisible()) {
    SendElementMessage(captured, code::MouseLeft, 0, under_handle.AsParam());
    if (!*alive || !CallHandler(m_handlers.mouse_left, captured, 0, 0)) return;
  }
  if (m_window == 0) return;
  // Clearing the hover first makes the MouseEntered below report no previous element.
  if (m_hover == captured) m_hover = {};
  ChangeHover(ElementRegistry::Instance().Resolve(under_handle));
  if (!*alive) return;
  m_hover = ElementRegistry::Instance().Resolve(under_handle) != nullptr ? under_handle
                                                                         : ElementHandle{};
}

void UiHost::ChangeHover(UiElement* target) {
  const ElementHandle left = m_hover;
  const ElementHandle entered = HandleOf(target);
  m_hover = entered;
  // The tip is registered on every hover change, with an empty text over no element.
  if (m_tooltip) m_tooltip->Register(target != nullptr ? target->m_tooltip : std::string());
  if (!entered) return;
  const AliveFlag alive = m_alive;
  // lparam carries the element the pointer came from.
  SendElementMessage(entered, code::MouseEntered, 0, left.AsParam());
  if (*alive) CallHandler(m_handlers.mouse_entered, entered, 0, 0);
}

void UiHost::OnLeftButtonDown(ElementHandle element, plat::WParam wparam, plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  // A press gives the window keyboard focus.
  if (plat::GetFocus() != m_window) plat::SetFocus(m_window);
  if (!*alive || m_window == 0) return;
  const bool double_click = wparam == kDoubleClickMarker;
  bool captured = false;
  UiElement* target = ElementRegistry::Instance().Resolve(element);
  if (target != nullptr) {
    // An element takes the capture when it answers CaptureQuery with anything but -1, or when it
    // is focusable.
    const bool answered_capture = SendElementMessage(element, code::CaptureQuery) != -1;
    if (!*alive) return;
    // The query may have destroyed the element: only a live one takes the capture.
    target = ElementRegistry::Instance().Resolve(element);
    const bool takes_capture = target != nullptr && (answered_capture || target->IsFocusable());
    if (takes_capture) {
      // The pressed handler runs before the capture is taken; if it deletes the host, nothing more
      // is done.
      if (!CallHandler(m_handlers.pressed, element, wparam, lparam)) return;
      m_captured = element;
      m_capture = true;
      captured = true;
      target = ElementRegistry::Instance().Resolve(element);
      if (target != nullptr && target->IsFocusable() && m_focus != element) {
        ChangeFocus(element, true, wparam, lparam);
        if (!*alive) return;
      }
      if (double_click && !CallHandler(m_handlers.double_clicked, element, wparam, lparam)) {
        return;
      }
      // The window captures the mouse only after the double-click handler, so the button-up
      // reaches the captured element.
      if (m_window != 0) plat::SetCapture(m_window);
    } else if (double_click && (m_style_flags & host_style::HasCaption) != 0 &&
               (m_style_flags & host_style::CanMaximize) != 0 && element == m_caption) {
      // A double click on the caption element, when it takes no capture, toggles maximise.
      ToggleMaximized();
    }
  } else if (double_click && (m_style_flags & host_style::CanMaximize) != 0 &&
             plat::PointParamY(lparam) < kMaximizeBandHeight) {
    // A double click on no element within the top kMaximizeBandHeight pixels also toggles
    // maximise.
    ToggleMaximized();
  }
  if (!captured && m_options.drag_anywhere && m_window != 0) {
    // With drag_anywhere, a press that took no capture is handed to the window system as a caption
    // press, so the window moves.
    plat::SendMessage(m_window, plat::msg::NcLeftButtonDown, plat::HitCaption, lparam);
  }
}

void UiHost::ToggleMaximized() {
  plat::ShowWindow(m_window, plat::IsMaximized(m_window) ? plat::ShowCommand::Restore
                                                         : plat::ShowCommand::Maximize);
}

void UiHost::OnMouseLeave() {
  m_tracking_mouse = false;
  // While an element holds the capture the button-up must still reach it.
  if (!m_capture) plat::ReleaseCapture();
  // Leaving the window removes any tip.
  if (m_tooltip) m_tooltip->Register({});
  const ElementHandle hover = m_hover;
  if (!hover) return;
  const AliveFlag alive = m_alive;
  SendElementMessage(hover, code::MouseLeft);
  if (!*alive || !CallHandler(m_handlers.mouse_left, hover, 0, 0)) return;
  // The hover is cleared only if the host survived both the message and the handler.
  m_hover = {};
}

// --- focus and keyboard --------------------------------------------------------------------

bool UiHost::SetFocusElement(ElementHandle element) {
  if (!element) {
    // A null handle clears the focus and always succeeds.
    ChangeFocus({}, false, 0, 0);
    return true;
  }
  const UiElement* target = ElementRegistry::Instance().Resolve(element);
  // Focus is refused for an element of another host, one hidden through any ancestor, or a
  // disabled one.
  if (target == nullptr || target->m_host != this || !target->VisibleInTree() ||
      target->IsDisabled()) {
    return false;
  }
  // Focusing the element that already has focus sends nothing.
  if (m_focus != element) ChangeFocus(element, false, 0, 0);
  return true;
}

void UiHost::ChangeFocus(ElementHandle element, bool from_mouse, plat::WParam wparam,
                         plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  const ElementHandle old_focus = m_focus;
  m_focus = element;
  if (old_focus) {
    // Deactivated carries the new focus as lparam, and Activated carries the old one.
    SendElementMessage(old_focus, code::Deactivated, 0, element.AsParam());
    if (!*alive) return;
    // The focus_lost and focus_gained handlers run only for changes made by the mouse.
    if (from_mouse && !CallHandler(m_handlers.focus_lost, old_focus, wparam, lparam)) return;
  }
  if (element) {
    SendElementMessage(element, code::Activated, 0, old_focus.AsParam());
    if (*alive && from_mouse) CallHandler(m_handlers.focus_gained, element, wparam, lparam);
  }
}

void UiHost::KeyRoutine(plat::WParam wparam, plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  const ElementHandle focused = m_focus;
  // A key the focused element handled is done with, even when handling it destroyed the element.
  if (focused && SendElementMessage(focused, plat::msg::KeyDown, wparam, lparam) != -1) return;
  if (!*alive || m_window == 0) return;
  // Tab reaches the host only when the focused element did not handle the key.
  if (wparam == plat::key::Tab) {
    MoveFocusByTab();
    return;
  }
  // Return and Space activate the focused element as a keyboard click, if it is visible through
  // its ancestors and enabled.
  if (wparam == plat::key::Return || wparam == plat::key::Space) {
    UiElement* target = ElementRegistry::Instance().Resolve(m_focus);
    if (target != nullptr && target->VisibleInTree() && !target->IsDisabled()) {
      Activate(*target, 0, 0);
    }
  }
}

// The element hears a keyboard activation as a click with wparam 0 (a mouse click carries the
// element's handle), so controls can tell the two apart; the clicked handler gets the message's
// own values.
void UiHost::Activate(UiElement& element, plat::WParam wparam, plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  const ElementHandle handle = element.GetHandle();
  SendElementMessage(handle, code::Clicked, 0, 0);
  if (*alive) CallHandler(m_handlers.clicked, handle, wparam, lparam);
}

std::vector<UiElement*> UiHost::ElementsInTreeOrder() const {
  std::vector<UiElement*> order;
  CollectTree(m_first, order);
  return order;
}

void UiHost::MoveFocusByTab() {
  const UiElement* focused = ElementRegistry::Instance().Resolve(m_focus);
  // NextTabStop works from tree order and the current focus; when it finds no element, the focus
  // stays as it is.
  const UiElement* next = NextTabStop(ElementsInTreeOrder(), focused);
  if (next != nullptr) SetFocusElement(next->GetHandle());
}

bool UiHost::AcceleratorRoutine(plat::WParam wparam, plat::LParam lparam) {
  const AliveFlag alive = m_alive;
  // The focused element sees SysChar first; its answer does not stop the accelerator search.
  SendElementMessage(m_focus, plat::msg::SysChar, wparam, lparam);
  if (!*alive) return true;
  // The first matching element that is live, in this host, visible through its ancestors and
  // enabled is activated; any others are skipped.
  for (const ElementHandle element : m_accelerators.Matching(static_cast<unsigned>(wparam))) {
    UiElement* target = ElementRegistry::Instance().Resolve(element);
    if (target == nullptr || target->m_host != this || !target->VisibleInTree() ||
        target->IsDisabled()) {
      continue;  // an element registered from another window is not this window's shortcut
    }
    Activate(*target, wparam, lparam);
    return true;
  }
  return false;
}

// --- element bookkeeping ---------------------------------------------------------------------

void UiHost::ForgetElement(ElementHandle element) {
  // Called from an element's Destroy; every piece of routing state naming the element is cleared.
  if (m_focus == element) m_focus = {};
  if (m_hover == element) {
    m_hover = {};
    // Losing the hovered element removes its tip.
    if (m_tooltip) m_tooltip->Register({});
  }
  if (m_captured == element) {
    // The platform capture is released only if the host still held it.
    if (m_capture) plat::ReleaseCapture();
    m_captured = {};
    m_capture = false;
  }
  if (m_caption == element) m_caption = {};
  m_accelerators.Remove(element);
}

void UiHost::TooltipTextChanged(const UiElement& element) {
  // A changed text updates the tip only while its element is hovered.
  if (m_tooltip && m_hover == element.GetHandle()) m_tooltip->Register(element.m_tooltip);
}

}  // namespace quarn::ui
