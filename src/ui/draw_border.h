#pragma once
// DrawBorder: the outlines that text elements, labels, lists, edit boxes, panels, check boxes,
// menu items and hosts share. The right and bottom edges lie on the rectangle's last pixel
// column and row.
//   0 nothing; 3 a solid outline (default colour RGB 100,100,100); 4 a dashed outline
//   (default black at alpha 120); 1 a sunken bevel; 2 a raised bevel; any other value is
//   itself an ARGB colour for a solid outline.

#include <optional>

#include "gfx/color.h"
#include "gfx/geometry.h"
#include "gfx/graphics.h"

namespace quarn::ui {

void DrawBorder(gfx::Graphics& graphics, const gfx::RectF& rect, gfx::Argb style,
                std::optional<gfx::Argb> color = std::nullopt,
                std::optional<float> pen_width = std::nullopt);

}  // namespace quarn::ui
