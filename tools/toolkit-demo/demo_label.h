#pragma once
// DemoLabel: a line of text with a sharp halo, the simplest element the demo shows.

#include <string>

#include "gfx/font.h"
#include "ui/ui_element.h"

namespace quarn::demo {

class DemoLabel : public ui::UiElement {
 public:
  DemoLabel(std::string text_gbk, gfx::Argb color, float font_size);
  ~DemoLabel() override { Destroy(); }

  void SetText(std::string text_gbk);
  plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) override;

 private:
  std::string m_text;
  gfx::Argb m_color;
  gfx::Font m_font;
};

}  // namespace quarn::demo
