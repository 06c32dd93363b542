/*
 * Runs a borderless topmost popup that shows one tooltip text after a delay. Register hides any
 * tip on screen, stores the text and arms the delay timer on the popup. When the timer fires,
 * TipWindowProc finds the object through a window property and calls ShowNow. ShowNow measures the
 * text, draws background, border and text into a bitmap, places the popup near the pointer and
 * shows it without taking activation. Because Register always hides first, each new text restarts
 * the full delay.
 */
#include "ui/tooltip_window.h"

#include <algorithm>
#include <cmath>

#include "base/code_page.h"
#include "gfx/bitmap.h"
#include "gfx/graphics.h"
#include "gfx/text_layout.h"
#include "ui/host_canvas.h"
#include "ui/toolkit.h"

namespace quarn::ui {
namespace {

constexpr const char* kTipProperty = "Qv_DirectUI_Tip";
constexpr std::uintptr_t kDelayTimer = 1;
constexpr int kPadding = 4;
constexpr gfx::Argb kTipBackground = 0xFFFFFFE1u;
constexpr gfx::Argb kTipBorder = 0xFF767676u;
constexpr gfx::Argb kTipText = 0xFF000000u;

}  // namespace

TooltipWindow::TooltipWindow(plat::WindowHandle owner) {
  plat::WindowCreation creation;
  creation.class_name = kTooltipClassName;
  creation.style = plat::style::Popup;
  creation.ex_style = plat::exstyle::Topmost | plat::exstyle::ToolWindow |
                      plat::exstyle::NoActivate;
  creation.rect = {0, 0, 1, 1};
  creation.parent = owner;
  m_window = plat::CreateWindow(creation);
  // The property is set only when the window was created; until it is set, TipWindowProc finds no
  // object and passes every message to the default procedure.
  if (m_window != 0) plat::SetProp(m_window, kTipProperty, reinterpret_cast<std::uintptr_t>(this));
}

TooltipWindow::~TooltipWindow() {
  if (m_window != 0 && plat::IsWindow(m_window)) {
    // The property is removed before the window is destroyed, so messages sent during destruction
    // go to the default procedure and no longer reach this object.
    plat::RemoveProp(m_window, kTipProperty);
    plat::DestroyWindow(m_window);
  }
}

void TooltipWindow::Register(const std::string& text) {
  Hide();
  m_text = text;
  // An empty text leaves the tip hidden with no timer running, which is how callers remove a tip.
  if (m_window != 0 && !m_text.empty()) plat::SetTimer(m_window, kDelayTimer, kDelayMs);
}

void TooltipWindow::Hide() {
  if (m_window == 0) return;
  plat::KillTimer(m_window, kDelayTimer);
  if (plat::IsWindowVisible(m_window)) plat::ShowWindow(m_window, plat::ShowCommand::Hide);
}

bool TooltipWindow::IsShown() const { return m_window != 0 && plat::IsWindowVisible(m_window); }

void TooltipWindow::ShowNow() {
  // The timer is killed first so the tip is drawn once per Register and not again on every later
  // tick.
  plat::KillTimer(m_window, kDelayTimer);
  if (m_text.empty()) return;
  const std::string utf8 = GbkToUtf8(m_text);
  const gfx::Font& font = DefaultFont();
  const gfx::SizeF text_size = gfx::MeasureString(utf8, font, static_cast<float>(kMaxWidth));
  // Example: text measuring 100.3 x 15.2 gives a bitmap of 101 + 8 = 109 by 16 + 8 = 24 pixels.
  const int width = static_cast<int>(std::ceil(text_size.width)) + 2 * kPadding;
  const int height = static_cast<int>(std::ceil(text_size.height)) + 2 * kPadding;
  gfx::Bitmap image(width, height);
  if (image.IsEmpty()) return;
  {
    gfx::Graphics graphics(image);
    graphics.Clear(kTipBackground);
    // The border is drawn one pixel in from the right and bottom so those edges fall inside the
    // bitmap.
    graphics.DrawRectangle({0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1)},
                           gfx::Pen{kTipBorder});
    graphics.DrawString(utf8, font,
                        {static_cast<float>(kPadding), static_cast<float>(kPadding),
                         text_size.width + 1, text_size.height + 1},
                        kTipText);
  }
  // Below and right of the pointer, pulled back onto the screen where it would leave it.
  const plat::Point pointer = plat::GetCursorPos();
  const plat::Rect screen = plat::GetScreenRect();
  // The upper bound is never below screen.left, because std::clamp needs low <= high; a tip wider
  // than the screen then starts at the screen's left edge.
  const int left =
      std::clamp(pointer.x + 12, screen.left, std::max(screen.left, screen.right - width));
  int top = pointer.y + 20;
  // Example: pointer y 1000, height 24, screen bottom 1040: 1020 + 24 > 1040, so the tip moves
  // above the pointer to 1000 - 24 - 4 = 972.
  if (top + height > screen.bottom) top = std::max(screen.top, pointer.y - height - 4);
  plat::MoveWindow(m_window, {left, top, left + width, top + height});
  HostCanvas::PresentImage(m_window, image);
  plat::ShowWindow(m_window, plat::ShowCommand::ShowNoActivate);
}

plat::LResult TooltipWindow::TipWindowProc(plat::WindowHandle window, unsigned message,
                                           plat::WParam wparam, plat::LParam lparam) {
  auto* tip = reinterpret_cast<TooltipWindow*>(plat::GetProp(window, kTipProperty));
  if (tip != nullptr && message == plat::msg::Timer && wparam == kDelayTimer) {
    tip->ShowNow();
    return 0;
  }
  return plat::DefaultWindowProc(window, message, wparam, lparam);
}

}  // namespace quarn::ui
