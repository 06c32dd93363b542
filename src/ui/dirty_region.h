#pragma once
// DirtyRegion: the window areas that changed since the last composition, kept as a few
// rectangles. A new rectangle is skipped when one already covers it, and joined with another
// only when their bounding box is no larger than the two apart, so two small changes far
// apart do not recompose the whole window between them.

#include <vector>

#include "platform/platform.h"

namespace quarn::ui {

class DirtyRegion {
 public:
  static constexpr std::size_t kMaxRects = 8;

  // Clipped to the window (0, 0, width, height); empty rectangles are ignored.
  void Add(const plat::Rect& rect, int width, int height);
  bool Empty() const { return m_rects.empty(); }
  const std::vector<plat::Rect>& Rects() const { return m_rects; }
  plat::Rect Bounds() const;
  void Clear() { m_rects.clear(); }

 private:
  std::vector<plat::Rect> m_rects;
};

}  // namespace quarn::ui
