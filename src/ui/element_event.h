#pragma once
// What an element's event handler receives. `parent` is the element's parent element when it
// has one (null otherwise): handlers of grouped controls see which group fired.

#include <functional>

#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

struct ElementEvent {
  ElementHandle parent;
  ElementHandle element;
  unsigned code = 0;
  plat::WParam wparam = 0;
  plat::LParam lparam = 0;
};

using EventHandler = std::function<void(const ElementEvent& event)>;

}  // namespace quarn::ui
