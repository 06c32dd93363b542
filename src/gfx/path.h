#pragma once
// Path: a figure in element coordinates for filling, outlining or clipping (rounded
// rectangles, ellipses, polygons). A Path only records its figures; Graphics replays them, so
// one Path can be reused on any Graphics and any thread.

#include <vector>

#include "gfx/geometry.h"

namespace quarn::gfx {

class Path {
 public:
  void AddRectangle(const RectF& rect);
  // GDI+'s rounded rectangle: four arcs whose ellipses are corner x corner pixels (corner is
  // the diameter), starting at 180, 270, 0 and 90 degrees; the right and bottom arcs start at
  // left + width - corner - 1 and top + height - corner - 1, so the figure ends one pixel inside
  // the rectangle's right and bottom edges. A corner of 0 or less gives that inset rectangle.
  void AddRoundedRectangle(const RectF& rect, float corner);
  // The ellipse inscribed in the rectangle.
  void AddEllipse(const RectF& rect);
  // A closed polygon through the points (ignored with fewer than two points).
  void AddPolygon(const std::vector<PointF>& points);

  bool IsEmpty() const { return m_segments.empty(); }

  enum class SegmentKind { MoveTo, LineTo, Arc, Close };
  // One recorded step. An Arc is part of the ellipse centred at (x, y) with radii (rx, ry),
  // from angle1 to angle2 in radians, clockwise on screen.
  struct Segment {
    SegmentKind kind = SegmentKind::MoveTo;
    float x = 0, y = 0, rx = 0, ry = 0, angle1 = 0, angle2 = 0;
  };
  const std::vector<Segment>& Segments() const { return m_segments; }

 private:
  void AddArc(float cx, float cy, float rx, float ry, float angle1, float angle2);

  std::vector<Segment> m_segments;
};

}  // namespace quarn::gfx
