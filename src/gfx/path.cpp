/*
 * Records shapes as MoveTo, LineTo, Arc and Close segments. The rounded rectangle and the ellipse
 * are built from arcs, with angles converted from degrees to radians.
 */
#include "gfx/path.h"

#include <numbers>

namespace quarn::gfx {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float degrees) { return degrees * kPi / 180.0f; }

}  // namespace

void Path::AddRectangle(const RectF& rect) {
  m_segments.push_back({SegmentKind::MoveTo, rect.left, rect.top});
  m_segments.push_back({SegmentKind::LineTo, rect.Right(), rect.top});
  m_segments.push_back({SegmentKind::LineTo, rect.Right(), rect.Bottom()});
  m_segments.push_back({SegmentKind::LineTo, rect.left, rect.Bottom()});
  m_segments.push_back({SegmentKind::Close});
}

void Path::AddRoundedRectangle(const RectF& rect, float corner) {
  // Written as a negated test so that a NaN corner also falls back to the inset rectangle.
  if (!(corner > 0)) {
    AddRectangle({rect.left, rect.top, rect.width - 1, rect.height - 1});
    return;
  }
  // Each corner is a quarter of a corner x corner ellipse whose box starts at the given spot.
  const float radius = corner / 2;
  // For rect {0, 0, 10, 10} and corner 4: radius is 2, right_box and bottom_box are 5, and the arc
  // centres are (2, 2), (7, 2), (7, 7) and (2, 7), so the figure reaches 9 on both axes.
  const float right_box = rect.left + rect.width - corner - 1;
  const float bottom_box = rect.top + rect.height - corner - 1;
  AddArc(rect.left + radius, rect.top + radius, radius, radius, Radians(180), Radians(270));
  AddArc(right_box + radius, rect.top + radius, radius, radius, Radians(270), Radians(360));
  AddArc(right_box + radius, bottom_box + radius, radius, radius, 0, Radians(90));
  AddArc(rect.left + radius, bottom_box + radius, radius, radius, Radians(90), Radians(180));
  m_segments.push_back({SegmentKind::Close});
}

void Path::AddEllipse(const RectF& rect) {
  const float rx = rect.width / 2;
  const float ry = rect.height / 2;
  // A single arc over a full turn, 0 to 2 pi, centred in the rectangle.
  AddArc(rect.left + rx, rect.top + ry, rx, ry, 0, 2 * kPi);
  m_segments.push_back({SegmentKind::Close});
}

void Path::AddPolygon(const std::vector<PointF>& points) {
  if (points.size() < 2) return;
  m_segments.push_back({SegmentKind::MoveTo, points.front().x, points.front().y});
  for (std::size_t i = 1; i < points.size(); ++i) {
    m_segments.push_back({SegmentKind::LineTo, points[i].x, points[i].y});
  }
  m_segments.push_back({SegmentKind::Close});
}

void Path::AddArc(float cx, float cy, float rx, float ry, float angle1, float angle2) {
  m_segments.push_back({SegmentKind::Arc, cx, cy, rx, ry, angle1, angle2});
}

}  // namespace quarn::gfx
