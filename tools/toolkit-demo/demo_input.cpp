/*
 * Implements the demo's text box. Each Char code of 32 or more is encoded as UTF-8 by
 * CodePointToUtf8, converted to GBK and appended to the stored text, and the box then repaints.
 * Paint clears to white, draws a border and draws the text vertically centred, inset 6 units on
 * each side, without wrapping.
 */
#include "demo_input.h"

#include "base/code_page.h"
#include "ui/draw_border.h"
#include "ui/text_effect.h"
#include "ui/toolkit_codes.h"

namespace quarn::demo {

// Picks 1 to 4 bytes by range. For example, U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 = 3 gives 0xC3,
// and 0xE9 & 0x3F = 0x29 gives 0xA9. Surrogates D800 to DFFF and values of 0x110000 or more match
// no branch and return an empty string.
std::string CodePointToUtf8(std::uint32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000 && (code_point < 0xD800 || code_point > 0xDFFF)) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point >= 0x10000 && code_point < 0x110000) {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

DemoInput::DemoInput() : m_font("微软雅黑", 14) {}

plat::LResult DemoInput::ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) {
  switch (code) {
    case ui::code::Char:
      if (wparam < 32) return 0;  // control characters are not text
      // An empty encoding appends nothing, but the box still redraws.
      m_text += Utf8ToGbk(CodePointToUtf8(static_cast<std::uint32_t>(wparam)));
      Redraw();
      return 0;
    case ui::code::Paint: {
      gfx::Graphics& graphics = *Painter();
      const gfx::RectF rect{0, 0, Rect().width, Rect().height};
      graphics.Clear(0xFFFFFFFFu);
      ui::DrawBorder(graphics, rect, 3);
      gfx::StringFormat format;
      format.line_alignment = gfx::TextAlign::Center;
      format.flags = gfx::kNoWrap;
      // The text area is the box minus 6 units on each side, so a box 220 wide gives 208.
      ui::DrawTextWithEffect(graphics, {6, 0, rect.width - 12, rect.height}, m_text, m_font,
                             0xFF202020u, format, 0);
      return 0;
    }
    default:
      return UiElement::ClassProcedure(code, wparam, lparam);
  }
}

}  // namespace quarn::demo
