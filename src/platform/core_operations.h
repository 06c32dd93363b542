#pragma once
// Operations of the core that the input router and the backends share beyond platform.h:
// changes the window system made on its own, which the core records and reports to the
// window's procedure without asking the system to do them again.

#include "platform/platform.h"

namespace plat {

// Makes the top-level window of `window` the active one (0: none) with the Activate
// messages. `tell_system` raises it natively too; `move_focus` hands it the keyboard focus
// when the focus is elsewhere.
WindowHandle ActivateWindow(WindowHandle window, bool tell_system, bool move_focus);
// The system moved or resized a top-level window (user drag, window manager).
void NoteMovedBySystem(WindowHandle window, const Rect& rect);
// The system minimised or restored a window (iconify from the task bar).
void NoteMinimizedBySystem(WindowHandle window, bool minimized);

}  // namespace plat
