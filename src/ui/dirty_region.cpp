/*
 * Accumulates the changed rectangles of a window. Each addition is clipped, and it is dropped when
 * an existing rectangle already covers it. Otherwise it absorbs the rectangles it covers and
 * merges with a neighbour when that costs no more. Once more than kMaxRects remain, everything
 * collapses into one bounding box.
 */
#include "ui/dirty_region.h"

#include <algorithm>

namespace quarn::ui {
namespace {

long long Area(const plat::Rect& rect) {
  // Computed in long long so that width times height cannot overflow int.
  return static_cast<long long>(rect.Width()) * rect.Height();
}

plat::Rect Join(const plat::Rect& a, const plat::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

bool Covers(const plat::Rect& outer, const plat::Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

void DirtyRegion::Add(const plat::Rect& rect, int width, int height) {
  plat::Rect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
                     std::min(rect.bottom, height)};
  if (clipped.Width() <= 0 || clipped.Height() <= 0) return;
  for (const plat::Rect& existing : m_rects) {
    if (Covers(existing, clipped)) return;
  }
  // Rectangles inside the new one would otherwise be drawn twice.
  std::erase_if(m_rects, [&](const plat::Rect& existing) { return Covers(clipped, existing); });
  // Join with the first rectangle where the join costs no more than drawing both.
  for (auto it = m_rects.begin(); it != m_rects.end(); ++it) {
    const plat::Rect joined = Join(*it, clipped);
    if (Area(joined) <= Area(*it) + Area(clipped)) {
      m_rects.erase(it);
      // The joined rectangle is added again rather than pushed, so it can in turn absorb or join
      // others. For example, (0,0,10,10) and (10,0,20,10) join to (0,0,20,10), and its area of 200
      // equals 100 + 100.
      Add(joined, width, height);
      return;
    }
  }
  m_rects.push_back(clipped);
  if (m_rects.size() > kMaxRects) {
    const plat::Rect all = Bounds();
    // Past kMaxRects the list is replaced by its single bounding box.
    m_rects.assign(1, all);
  }
}

plat::Rect DirtyRegion::Bounds() const {
  if (m_rects.empty()) return {};
  // Starting from the first rectangle rather than an empty one keeps the origin from stretching
  // the bounds.
  plat::Rect bounds = m_rects.front();
  for (const plat::Rect& rect : m_rects) bounds = Join(bounds, rect);
  return bounds;
}

}  // namespace quarn::ui
