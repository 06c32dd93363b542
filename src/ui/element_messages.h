#pragma once
// Delivering messages to elements: the one way in which the host, the controls and the
// application talk to an element.

#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

// UI thread. Calls the element's class procedure, then the first handler of its event table
// that matches; returns the class procedure's result (0 for an element that is gone).
plat::LResult SendElementMessage(ElementHandle element, unsigned code, plat::WParam wparam = 0,
                                 plat::LParam lparam = 0);

// Any thread. Queues the message for the element's host window, where it is delivered with
// SendElementMessage; dropped (false) when the element is gone, and dropped on arrival when
// it went away in the meantime.
bool PostElementMessage(ElementHandle element, unsigned code, plat::WParam wparam = 0,
                        plat::LParam lparam = 0);

}  // namespace quarn::ui
