#pragma once
// DemoInput: a box that shows the characters typed while it holds the focus (a stand-in for
// the real edit box, enough to see keyboard input arrive).

#include <string>

#include "gfx/font.h"
#include "ui/ui_element.h"

namespace quarn::demo {

class DemoInput : public ui::UiElement {
 public:
  DemoInput();
  ~DemoInput() override { Destroy(); }

  const std::string& Text() const { return m_text; }  // GBK
  plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) override;

 private:
  std::string m_text;
  gfx::Font m_font;
};

// The UTF-8 form of one Unicode code point ("" for values that are not characters).
std::string CodePointToUtf8(std::uint32_t code_point);

}  // namespace quarn::demo
