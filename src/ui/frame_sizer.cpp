/*
 * Lets a frameless window be resized by dragging its borders. OnMouse works in two modes held in
 * m_edges. While idle, it hit-tests the pointer against the client border and sets a sizing
 * cursor. On a button press it records the edges, the screen pointer, the window rectangle and the
 * size limits, then takes the capture. While sizing, it moves the grabbed edges by the pointer's
 * screen offset from the press, clamped by ClampEdge. The button release clears m_edges and
 * releases the capture.
 */
#include "ui/frame_sizer.h"

#include <algorithm>
#include <limits>

namespace quarn::ui {
namespace {

// Keeps the far edge where it is and moves the grabbed one so the extent stays in range.
int ClampEdge(int moved_edge, int fixed_edge, int direction, int min_extent, int max_extent) {
  // direction turns the edge offset into a positive extent. Take a left edge at 100 with the right
  // edge at 500: dragging it to 80 gives an extent of 420. With a maximum of 410, the edge returns
  // as 500 - 410 = 90.
  const int extent = std::clamp((moved_edge - fixed_edge) * direction, min_extent, max_extent);
  return fixed_edge + extent * direction;
}

}  // namespace

int FrameSizer::EdgesAt(const plat::Rect& client, int x, int y) {
  // Points outside the client area touch no edge.
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return 0;
  int edges = 0;
  // Edges combine: the point (2,3) in a 200 by 100 client yields kLeft | kTop, which is 3.
  if (x < client.left + kBorder) edges |= kLeft;
  if (x >= client.right - kBorder) edges |= kRight;
  if (y < client.top + kBorder) edges |= kTop;
  if (y >= client.bottom - kBorder) edges |= kBottom;
  return edges;
}

std::string_view FrameSizer::CursorName(int edges) {
  const bool horizontal = (edges & (kLeft | kRight)) != 0;
  const bool vertical = (edges & (kTop | kBottom)) != 0;
  if (horizontal && vertical) {
    // Left with top, or right with bottom, lies on the top-left to bottom-right diagonal and gets
    // the nwse cursor; the other two corners get nesw.
    const bool falling = (edges & kLeft) != 0 ? (edges & kTop) != 0 : (edges & kBottom) != 0;
    return falling ? "size-nwse" : "size-nesw";
  }
  if (horizontal) return "size-we";
  if (vertical) return "size-ns";
  return "";
}

bool FrameSizer::OnMouse(plat::WindowHandle window, unsigned message, plat::LParam lparam) {
  const plat::Point client_point{plat::PointParamX(lparam), plat::PointParamY(lparam)};
  if (IsSizing()) {
    // Offsets are taken in screen coordinates because the client origin shifts as the window moves
    // during the drag.
    const plat::Point pointer = plat::ClientToScreen(window, client_point);
    const int dx = pointer.x - m_start_pointer.x;
    const int dy = pointer.y - m_start_pointer.y;
    // Each move starts again from the rectangle at the press, so offsets do not accumulate.
    plat::Rect rect = m_start_rect;
    const auto [min_x, min_y] = m_min_size;
    const auto [max_x, max_y] = m_max_size;
    if ((m_edges & kLeft) != 0) {
      rect.left = ClampEdge(rect.left + dx, rect.right, -1, min_x, max_x);
    }
    if ((m_edges & kRight) != 0) {
      rect.right = ClampEdge(rect.right + dx, rect.left, 1, min_x, max_x);
    }
    if ((m_edges & kTop) != 0) {
      rect.top = ClampEdge(rect.top + dy, rect.bottom, -1, min_y, max_y);
    }
    if ((m_edges & kBottom) != 0) {
      rect.bottom = ClampEdge(rect.bottom + dy, rect.top, 1, min_y, max_y);
    }
    // The release also applies the last position before sizing ends.
    plat::MoveWindow(window, rect);
    if (message == plat::msg::LeftButtonUp) {
      m_edges = 0;
      plat::ReleaseCapture();
    }
    return true;
  }
  // A maximized window is never sized from its borders.
  if (plat::IsMaximized(window)) return false;
  const int edges = EdgesAt(plat::GetClientRect(window), client_point.x, client_point.y);
  // A message away from the border band passes on to the elements.
  if (edges == 0) return false;
  plat::SetCursor(window, plat::LoadSystemCursor(CursorName(edges)));
  if (message == plat::msg::LeftButtonDown) {
    m_edges = edges;
    m_start_pointer = plat::ClientToScreen(window, client_point);
    m_start_rect = plat::GetWindowRect(window);
    // The window's own limits (its host answers from the size limits it was attached with).
    plat::MinMaxInfo limits{};
    plat::SendMessage(window, plat::msg::GetMinMaxInfo, 0, reinterpret_cast<plat::LParam>(&limits));
    // A maximum of 0 or less means no limit and becomes the largest short value.
    constexpr int unlimited = std::numeric_limits<short>::max();
    // Minimums under kMinimumSize are raised to it, and a maximum is never below the minimum. A
    // minimum width of 20 with a maximum of 30 becomes 40 and 40.
    m_min_size = {std::max(limits.min_track_size.x, kMinimumSize),
                  std::max(limits.min_track_size.y, kMinimumSize)};
    m_max_size = {limits.max_track_size.x > 0 ? std::max(limits.max_track_size.x, m_min_size.x)
                                              : unlimited,
                  limits.max_track_size.y > 0 ? std::max(limits.max_track_size.y, m_min_size.y)
                                              : unlimited};
    // The capture keeps moves and the release arriving even after the pointer leaves the window.
    plat::SetCapture(window);
  }
  // A press or move on the border is consumed here.
  return true;
}

}  // namespace quarn::ui
