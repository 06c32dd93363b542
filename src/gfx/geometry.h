#pragma once
// Float geometry in client pixels, shaped like the toolkit's element rectangles:
// a rectangle is (left, top, width, height). Pixel (x, y) covers x..x+1, y..y+1.

#include <algorithm>

namespace quarn::gfx {

struct PointF {
  float x = 0;
  float y = 0;
};

struct SizeF {
  float width = 0;
  float height = 0;
};

struct RectF {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;

  float Right() const { return left + width; }
  float Bottom() const { return top + height; }
  bool IsEmpty() const { return !(width > 0 && height > 0); }
  bool Contains(PointF point) const {
    return point.x >= left && point.x < Right() && point.y >= top && point.y < Bottom();
  }
  bool Intersects(const RectF& other) const {
    return left < other.Right() && other.left < Right() && top < other.Bottom() &&
           other.top < Bottom();
  }
  // The common part of both rectangles; an empty rectangle when they do not overlap.
  RectF Intersection(const RectF& other) const {
    const float new_left = std::max(left, other.left);
    const float new_top = std::max(top, other.top);
    const float new_right = std::min(Right(), other.Right());
    const float new_bottom = std::min(Bottom(), other.Bottom());
    if (new_right <= new_left || new_bottom <= new_top) return {};
    return {new_left, new_top, new_right - new_left, new_bottom - new_top};
  }
};

}  // namespace quarn::gfx
