/*
 * Implements a push button whose face colour follows the mouse: entering, leaving, pressing and
 * releasing move it between normal, hover and pressed. Each real change of state triggers a
 * repaint. Paint fills the face, borders it in the same colour and centres the caption in white
 * with a soft glow.
 */
#include "demo_button.h"

#include <utility>

#include "ui/draw_border.h"
#include "ui/text_effect.h"
#include "ui/toolkit_codes.h"

namespace quarn::demo {

// The bold 14-point font is built once per button. The caption is kept exactly as given.
DemoButton::DemoButton(std::string caption_gbk)
    : m_caption(std::move(caption_gbk)), m_font("微软雅黑", 14, gfx::kFontBold) {}

void DemoButton::SetState(State state) {
  // A repeated state, such as two MouseEntered codes in a row, causes no repaint.
  if (state == m_state) return;
  m_state = state;
  Redraw();
}

plat::LResult DemoButton::ClassProcedure(unsigned code, plat::WParam wparam,
                                         plat::LParam lparam) {
  switch (code) {
    case ui::code::Created:
      // The button is made non-focusable when it is created, and it answers 1 to CaptureQuery.
      Focusable(false);
      return 0;
    case ui::code::CaptureQuery:
      return 1;
    case ui::code::MouseEntered:
      SetState(State::Hover);
      return 0;
    case ui::code::MouseLeft:
      SetState(State::Normal);
      return 0;
    case ui::code::LeftButtonDown:
      SetState(State::Pressed);
      return 0;
    case ui::code::LeftButtonUp:
      // Release goes back to Hover. Only MouseLeft brings back Normal.
      SetState(State::Hover);
      return 0;
    case ui::code::Paint: {
      const gfx::Argb face = m_state == State::Hover     ? kHoverColor
                             : m_state == State::Pressed ? kPressedColor
                                                         : kNormalColor;
      gfx::Graphics& graphics = *Painter();
      graphics.Clear();
      const gfx::RectF rect{0, 0, Rect().width, Rect().height};
      // The fill is one unit smaller than the element in each direction, so a 100 x 28 button is
      // filled 99 x 27, while the border is drawn over the full rectangle.
      graphics.FillRectangle({0, 0, rect.width - 1, rect.height - 1}, face);
      ui::DrawBorder(graphics, rect, face);
      gfx::StringFormat format;
      format.alignment = gfx::TextAlign::Center;
      format.line_alignment = gfx::TextAlign::Center;
      format.flags = gfx::kNoWrap;
      ui::DrawTextWithEffect(graphics, rect, m_caption, m_font, 0xFFFFFFFFu, format,
                             ui::kSoftGlowEffect, 0x14000000u);
      return 0;
    }
    default:
      return UiElement::ClassProcedure(code, wparam, lparam);
  }
}

}  // namespace quarn::demo
