#include "ui/message_pause.h"

#include "ui/element_registry.h"

namespace quarn::ui {

bool PauseWithMessages(plat::WindowHandle window, unsigned milliseconds) {
  if (!plat::IsWindow(window)) return true;
  // A timer of its own per pause: a pause nested in another on the same window (a close
  // animation started while an opening one plays) must not take the outer pause's timer.
  const std::uintptr_t timer_id = ElementRegistry::Instance().Reserve().value;
  plat::SetTimer(window, timer_id, milliseconds == 0 ? 1 : milliseconds);
  bool quit = false;
  bool done = false;
  while (!done) {
    plat::Message message;
    while (!done && plat::PeekMessage(message, true)) {
      if (message.message == plat::msg::Quit) {
        quit = true;
        done = true;
        plat::PostQuitMessage(static_cast<int>(message.wparam));
      } else if (message.message == plat::msg::Timer && message.window == window &&
                 message.wparam == timer_id) {
        done = true;
      } else {
        plat::TranslateMessage(message);
        plat::DispatchMessage(message);
      }
    }
    if (!done && !plat::IsWindow(window)) done = true;
    if (!done) plat::WaitMessage();
  }
  plat::KillTimer(window, timer_id);
  return !quit;
}

}  // namespace quarn::ui
