#pragma once
// PauseWithMessages: waits a number of milliseconds while the thread's messages keep being
// delivered, so a window animating in a loop still paints, ticks and answers. The wait ends
// at a timer of its own, so it is bounded by the clock of the window system (the virtual
// clock on the headless backend). A quit message ends the wait and is queued again for the
// loop that owns it.

#include "platform/platform.h"

namespace quarn::ui {

// False when a quit message interrupted the pause (the caller should stop animating).
bool PauseWithMessages(plat::WindowHandle window, unsigned milliseconds);

}  // namespace quarn::ui
