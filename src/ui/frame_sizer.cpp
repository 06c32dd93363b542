#include "ui/frame_sizer.h"

#include <algorithm>

namespace quarn::ui {

int FrameSizer::EdgesAt(const plat::Rect& client, int x, int y) {
  if (x < client.left || y < client.top || x >= client.right || y >= client.bottom) return 0;
  int edges = 0;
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
    const plat::Point pointer = plat::ClientToScreen(window, client_point);
    const int dx = pointer.x - m_start_pointer.x;
    const int dy = pointer.y - m_start_pointer.y;
    plat::Rect rect = m_start_rect;
    if ((m_edges & kLeft) != 0) rect.left = std::min(rect.left + dx, rect.right - kMinimumSize);
    if ((m_edges & kRight) != 0) rect.right = std::max(rect.right + dx, rect.left + kMinimumSize);
    if ((m_edges & kTop) != 0) rect.top = std::min(rect.top + dy, rect.bottom - kMinimumSize);
    if ((m_edges & kBottom) != 0) {
      rect.bottom = std::max(rect.bottom + dy, rect.top + kMinimumSize);
    }
    plat::MoveWindow(window, rect);
    if (message == plat::msg::LeftButtonUp) {
      m_edges = 0;
      plat::ReleaseCapture();
    }
    return true;
  }
  if (plat::IsMaximized(window)) return false;
  const int edges = EdgesAt(plat::GetClientRect(window), client_point.x, client_point.y);
  if (edges == 0) return false;
  plat::SetCursor(window, plat::LoadSystemCursor(CursorName(edges)));
  if (message == plat::msg::LeftButtonDown) {
    m_edges = edges;
    m_start_pointer = plat::ClientToScreen(window, client_point);
    m_start_rect = plat::GetWindowRect(window);
    plat::SetCapture(window);
  }
  return true;
}

}  // namespace quarn::ui
