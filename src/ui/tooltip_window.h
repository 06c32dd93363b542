#pragma once
// TooltipWindow: the host's one tip window, a toolkit-drawn popup that shows the hovered
// element's tooltip text. Registering a text arms a short delay; when it runs out the tip is
// drawn (at most kMaxWidth pixels wide, wrapped beyond) and shown below the pointer, kept on
// the screen. An empty text, a press or leaving the window hides it.

#include <string>

#include "platform/platform.h"

namespace quarn::ui {

class TooltipWindow {
 public:
  static constexpr unsigned kDelayMs = 500;
  static constexpr int kMaxWidth = 1024;

  explicit TooltipWindow(plat::WindowHandle owner);
  ~TooltipWindow();
  TooltipWindow(const TooltipWindow&) = delete;
  TooltipWindow& operator=(const TooltipWindow&) = delete;

  // The hovered element's text (GBK); empty removes the tip.
  void Register(const std::string& text);
  void Hide();
  bool IsShown() const;
  const std::string& Text() const { return m_text; }
  plat::WindowHandle Window() const { return m_window; }

  static plat::LResult TipWindowProc(plat::WindowHandle window, unsigned message,
                                     plat::WParam wparam, plat::LParam lparam);

 private:
  void ShowNow();

  plat::WindowHandle m_window = 0;
  std::string m_text;
};

}  // namespace quarn::ui
