/*
 * Implements a non-focusable text label. It keeps its text, colour and bold font, and on Paint
 * clears its surface and draws the text vertically centred without wrapping, with a sharp halo
 * effect.
 */
#include "demo_label.h"

#include <utility>

#include "ui/text_effect.h"
#include "ui/toolkit_codes.h"

namespace quarn::demo {

DemoLabel::DemoLabel(std::string text_gbk, gfx::Argb color, float font_size)
    : m_text(std::move(text_gbk)),
      m_color(color),
      m_font("微软雅黑", font_size, gfx::kFontBold) {}

// Replaces the stored text and asks for a repaint, so the next Paint draws the new text.
void DemoLabel::SetText(std::string text_gbk) {
  m_text = std::move(text_gbk);
  Redraw();
}

plat::LResult DemoLabel::ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) {
  switch (code) {
    case ui::code::Created:
      Focusable(false);
      return 0;
    case ui::code::Paint: {
      gfx::Graphics& graphics = *Painter();
      graphics.Clear();
      gfx::StringFormat format;
      format.line_alignment = gfx::TextAlign::Center;
      format.flags = gfx::kNoWrap;
      ui::DrawTextWithEffect(graphics, {0, 0, Rect().width, Rect().height}, m_text, m_font,
                             m_color, format, ui::kSharpHaloEffect);
      return 0;
    }
    default:
      return UiElement::ClassProcedure(code, wparam, lparam);
  }
}

}  // namespace quarn::demo
