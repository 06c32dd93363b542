#pragma once
// ElementHandle: the stable reference to an element that the application keeps, compares and
// receives in events. It is a number, not an address: it is resolved through the element
// registry on the UI thread, so a message for an element that has gone in the meantime is
// dropped instead of reaching freed memory. Handles are even numbers; handle + 1 is free for
// the element's state-transition timer.

#include <cstdint>

#include "platform/platform.h"

namespace quarn::ui {

struct ElementHandle {
  std::uintptr_t value = 0;

  explicit operator bool() const { return value != 0; }
  bool operator==(const ElementHandle&) const = default;

  // As carried in a message parameter (wparam or lparam), and back.
  plat::LParam AsParam() const { return static_cast<plat::LParam>(value); }
  static ElementHandle FromParam(plat::LParam param) {
    return ElementHandle{static_cast<std::uintptr_t>(param)};
  }
  // The timer id of the element's state transition.
  std::uintptr_t TransitionTimerId() const { return value + 1; }
};

}  // namespace quarn::ui
