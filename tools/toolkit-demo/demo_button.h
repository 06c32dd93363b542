#pragma once
// DemoButton: a push button drawn in three state colours (normal, hover, pressed) with a
// glowing caption. It takes the mouse capture but not the focus, so the input box keeps the
// keyboard while the button is clicked.

#include <string>

#include "gfx/font.h"
#include "ui/ui_element.h"

namespace quarn::demo {

class DemoButton : public ui::UiElement {
 public:
  static constexpr gfx::Argb kNormalColor = 0xFF43C9C6u;
  static constexpr gfx::Argb kHoverColor = 0xFFA0D468u;
  static constexpr gfx::Argb kPressedColor = 0xFF2E8C8Au;

  explicit DemoButton(std::string caption_gbk);
  ~DemoButton() override { Destroy(); }

  plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) override;

 private:
  enum class State { Normal, Hover, Pressed };
  void SetState(State state);

  std::string m_caption;
  gfx::Font m_font;
  State m_state = State::Normal;
};

}  // namespace quarn::demo
