/*
 * Draws an element outline chosen by a style value. The small values select bevels, solid outlines
 * or dashed outlines, and any other value is used directly as the pen colour. Each bevel is four
 * lines drawn with a dark pen and a light pen, the light one at half width.
 */
#include "ui/draw_border.h"

namespace quarn::ui {
namespace {

void DrawBevel(gfx::Graphics& graphics, const gfx::RectF& rect, const gfx::Pen& top_left,
               const gfx::Pen& bottom_right) {
  // The far edges sit on the last pixel column and row: a rect at left 0 with width 10 gives a
  // right edge of 9.
  const float right = rect.left + rect.width - 1;
  const float bottom = rect.top + rect.height - 1;
  graphics.DrawLine({rect.left, rect.top}, {right, rect.top}, top_left);
  graphics.DrawLine({rect.left, rect.top}, {rect.left, bottom}, top_left);
  graphics.DrawLine({rect.left, bottom}, {right, bottom}, bottom_right);
  graphics.DrawLine({right, rect.top}, {right, bottom}, bottom_right);
}

}  // namespace

void DrawBorder(gfx::Graphics& graphics, const gfx::RectF& rect, gfx::Argb style,
                std::optional<gfx::Argb> color, std::optional<float> pen_width) {
  // With no pen width given, lines are 1 pixel wide.
  const float width = pen_width.value_or(1.0f);
  // Width and height shrink by one so that the rectangle's right and bottom edges land on the last
  // pixel, as the bevel edges do.
  const gfx::RectF outline{rect.left, rect.top, rect.width - 1, rect.height - 1};
  switch (style) {
    case 0:
      return;
    case 1:
      // Sunken bevel: dark top and left edges, with faint light bottom and right edges at half the
      // pen width.
      DrawBevel(graphics, rect, gfx::Pen{gfx::MakeColor(160, 0, 0, 0), width},
                gfx::Pen{gfx::MakeColor(245, 255, 255, 255), width / 2});
      return;
    case 2:
      // Raised bevel: the same two pens swapped, so the light edge is on the top and left.
      DrawBevel(graphics, rect, gfx::Pen{gfx::MakeColor(245, 255, 255, 255), width / 2},
                gfx::Pen{gfx::MakeColor(168, 0, 0, 0), width});
      return;
    case 3:
      graphics.DrawRectangle(outline,
                             gfx::Pen{color.value_or(gfx::MakeColor(255, 100, 100, 100)), width});
      return;
    case 4:
      graphics.DrawRectangle(outline, gfx::Pen{color.value_or(gfx::MakeColor(120, 0, 0, 0)),
                                               width, gfx::DashStyle::Dash});
      return;
    default:
      // Any other style value is itself the colour of a solid outline, and the color argument is
      // ignored.
      graphics.DrawRectangle(outline, gfx::Pen{style, width});
      return;
  }
}

}  // namespace quarn::ui
