#pragma once
// The per-host handlers through which the application hears about its window: one handler
// serves every element of the window, telling them apart by element and kind.

#include <functional>

#include "gfx/graphics.h"
#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

// What the element handlers of a host receive: wparam and lparam of the mouse message
// (lparam holds the client point), or 0 for keyboard activation and mouse leave.
struct HostEvent {
  plat::WindowHandle window = 0;
  ElementHandle element;
  plat::WParam wparam = 0;
  plat::LParam lparam = 0;
  int kind = 0;
};

// First for every window message; a result other than -1 is returned at once.
using MessageHook = std::function<plat::LResult(plat::WindowHandle window, unsigned message,
                                                plat::WParam wparam, plat::LParam lparam)>;
using SizeHandler = std::function<void(plat::WindowHandle window, int width, int height)>;
// Draws the window's background before the elements.
using BackgroundPainter =
    std::function<void(plat::WindowHandle window, gfx::Graphics& graphics, int width, int height)>;
using HostEventHandler = std::function<void(const HostEvent& event)>;

struct HostHandlers {
  MessageHook message_hook;
  SizeHandler size;
  BackgroundPainter background;
  HostEventHandler pressed;
  HostEventHandler released;
  HostEventHandler clicked;
  HostEventHandler double_clicked;
  HostEventHandler right_down;
  HostEventHandler right_up;
  HostEventHandler mouse_left;
  HostEventHandler mouse_entered;
  HostEventHandler focus_gained;
  HostEventHandler focus_lost;
};

}  // namespace quarn::ui
