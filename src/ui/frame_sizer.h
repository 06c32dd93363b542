#pragma once
// FrameSizer: sizing a resizable frameless window by its borders. A press within kBorder
// pixels of an edge starts sizing (the window takes the mouse capture); moves then resize the
// window from the edges grabbed, within the limits the window answers to the min-max query
// (never below kMinimumSize); the release ends it. While the
// pointer is on a border the sizer takes the mouse messages, so elements under the border
// do not see them.

#include <string_view>

#include "platform/platform.h"

namespace quarn::ui {

class FrameSizer {
 public:
  static constexpr int kBorder = 4;
  static constexpr int kMinimumSize = 40;
  enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

  // The edges a client point lies on (a bit set of Edge), 0 inside.
  static int EdgesAt(const plat::Rect& client, int x, int y);
  // The system cursor for those edges ("" for none).
  static std::string_view CursorName(int edges);

  // A mouse message of the window; true when the sizer took it.
  bool OnMouse(plat::WindowHandle window, unsigned message, plat::LParam lparam);
  bool IsSizing() const { return m_edges != 0; }

 private:
  int m_edges = 0;
  plat::Point m_start_pointer;  // screen
  plat::Rect m_start_rect;      // screen
  plat::Point m_min_size;
  plat::Point m_max_size;
};

}  // namespace quarn::ui
