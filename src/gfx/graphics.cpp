/*
 * Draws onto a Bitmap's cairo surface through one cairo context and keeps its own reference to
 * that surface. Shapes are built as a cairo path and then filled or stroked. Strokes are shifted
 * half a pixel so that they cover whole pixels, and drawing calls reject non-finite or empty
 * geometry before cairo sees it. Image quality is not part of cairo's state, so Save and Restore
 * keep it on a parallel stack, while other state changes live on cairo's own save stack.
 */
#include "gfx/graphics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "gfx/layout_cache.h"

namespace quarn::gfx {
namespace {

// Strokes run through pixel centres (GDI+'s pixel model), fills along pixel edges.
constexpr double kStrokeOffset = 0.5;

bool IsFinite(const RectF& rect) {
  return std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.width) &&
         std::isfinite(rect.height);
}

bool IsDrawable(const RectF& rect) { return IsFinite(rect) && !rect.IsEmpty(); }

// Maps a 0-255 colour byte to cairo's 0.0-1.0 range; for example, 128 becomes about 0.502.
double Channel(int value) { return value / 255.0; }

void AddColorStop(cairo_pattern_t* pattern, double offset, Argb color) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, Channel(RedOf(color)), Channel(GreenOf(color)),
                                    Channel(BlueOf(color)), Channel(AlphaOf(color)));
}

// Dash and gap lengths scale with the pen width, so a 2-pixel Dash gives 6 on and 2 off; an empty
// vector means a solid line.
std::vector<double> DashPattern(DashStyle dash, double width) {
  switch (dash) {
    case DashStyle::Dash: return {3 * width, width};
    case DashStyle::Dot: return {width, width};
    case DashStyle::DashDot: return {3 * width, width, width, width};
    case DashStyle::DashDotDot: return {3 * width, width, width, width, width, width};
    case DashStyle::Solid: break;
  }
  return {};
}

}  // namespace

// An empty bitmap gets a 0 x 0 surface of its own, so m_cr always has a surface and drawing simply
// lands nowhere.
Graphics::Graphics(Bitmap& target)
    : m_surface(target.Surface() ? cairo_surface_reference(target.Surface())
                                 : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0)),
      m_cr(cairo_create(m_surface)) {
  cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
}

Graphics::~Graphics() {
  // The context is destroyed before the surface is flushed and its reference released.
  cairo_destroy(m_cr);
  cairo_surface_flush(m_surface);
  cairo_surface_destroy(m_surface);
}

void Graphics::Save() {
  cairo_save(m_cr);
  // Pushed in step with cairo_save so that Restore can pop both together.
  m_saved_quality.push_back(m_image_quality);
}

void Graphics::Restore() {
  // cairo puts the context into a permanent error state on an unmatched restore.
  if (m_saved_quality.empty()) return;
  cairo_restore(m_cr);
  m_image_quality = m_saved_quality.back();
  m_saved_quality.pop_back();
}

void Graphics::Translate(float dx, float dy) {
  if (std::isfinite(dx) && std::isfinite(dy)) cairo_translate(m_cr, dx, dy);
}

void Graphics::ClipRectangle(const RectF& rect) {
  cairo_new_path(m_cr);
  // A non-finite or empty rectangle adds nothing, which leaves the path empty.
  if (IsDrawable(rect)) cairo_rectangle(m_cr, rect.left, rect.top, rect.width, rect.height);
  cairo_clip(m_cr);  // an empty path clips everything away
}

void Graphics::ClipPath(const Path& path) {
  AppendPath(path, 0);
  cairo_clip(m_cr);
}

void Graphics::ResetClip() { cairo_reset_clip(m_cr); }

// Returns the bounds of the current clip in user space, that is, after any Translate.
RectF Graphics::ClipBounds() const {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
  return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
          static_cast<float>(y2 - y1)};
}

void Graphics::SetAntiAlias(bool on) {
  cairo_set_antialias(m_cr, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool Graphics::AntiAlias() const { return cairo_get_antialias(m_cr) != CAIRO_ANTIALIAS_NONE; }

void Graphics::SetCompositeMode(CompositeMode mode) {
  // SourceCopy replaces destination pixels, alpha included; every other mode blends over them.
  cairo_set_operator(
      m_cr, mode == CompositeMode::SourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

// Only stored here; it takes effect when DrawImage picks the pattern filter.
void Graphics::SetImageQuality(ImageQuality quality) { m_image_quality = quality; }

void Graphics::Clear(Argb color) {
  // Saving and restoring keeps the SOURCE operator and the colour from leaking into later drawing;
  // the paint covers the whole current clip.
  cairo_save(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
  SetSourceColor(color);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void Graphics::FillRectangle(const RectF& rect, Argb color) {
  if (!IsDrawable(rect)) return;
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, rect.left, rect.top, rect.width, rect.height);
  SetSourceColor(color);
  cairo_fill(m_cr);
}

void Graphics::FillPath(const Path& path, Argb color) {
  AppendPath(path, 0);
  SetSourceColor(color);
  cairo_fill(m_cr);
}

void Graphics::FillGradient(const RectF& rect, Argb from, Argb to, GradientMode mode) {
  if (!IsDrawable(rect)) return;
  // The end points sit on the centres of the first and last pixel rows (or columns), so those
  // pixels carry the end colours exactly.
  const double left = rect.left + 0.5;
  const double top = rect.top + 0.5;
  // Clamped so that a one-pixel-wide rectangle keeps right equal to left; for a rectangle at 0
  // with width 5, the ends are 0.5 and 4.5.
  const double right = std::max<double>(left, rect.Right() - 0.5);
  const double bottom = std::max<double>(top, rect.Bottom() - 0.5);
  // These defaults give Vertical, top to bottom; ForwardDiagonal runs top-left to bottom-right,
  // and BackwardDiagonal runs top-right to bottom-left.
  double x0 = left, y0 = top, x1 = left, y1 = bottom;
  switch (mode) {
    case GradientMode::Horizontal: x1 = right, y1 = top; break;
    case GradientMode::ForwardDiagonal: x1 = right; break;
    case GradientMode::BackwardDiagonal: x0 = right, x1 = left; break;
    case GradientMode::Vertical: break;
  }
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddColorStop(pattern, 0, from);
  AddColorStop(pattern, 1, to);
  // Beyond the end points the gradient mirrors back, so the half-pixel strips at the rectangle's
  // edges repeat colours from just inside.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, rect.left, rect.top, rect.width, rect.height);
  cairo_set_source(m_cr, pattern);
  cairo_fill(m_cr);
  cairo_pattern_destroy(pattern);
}

void Graphics::FillRadialGradient(const RectF& rect, Argb centre, Argb edge) {
  if (!IsDrawable(rect)) return;
  cairo_save(m_cr);
  // A unit circle scaled onto the ellipse; the pattern is fixed in that scaled space.
  cairo_translate(m_cr, rect.left + rect.width / 2.0, rect.top + rect.height / 2.0);
  // For the rectangle (0, 0, 100, 50), this centres at (50, 25) and scales x by 50 and y by 25, so
  // the unit circle fills the rectangle's ellipse.
  cairo_scale(m_cr, rect.width / 2.0, rect.height / 2.0);
  cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddColorStop(pattern, 0, centre);
  AddColorStop(pattern, 1, edge);
  cairo_new_path(m_cr);
  cairo_arc(m_cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_set_source(m_cr, pattern);
  cairo_fill(m_cr);
  cairo_pattern_destroy(pattern);
  cairo_restore(m_cr);
}

void Graphics::DrawLine(PointF from, PointF to, const Pen& pen) {
  if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
      !std::isfinite(to.y)) {
    return;
  }
  cairo_new_path(m_cr);
  // A one-pixel line from (0, 0) to (10, 0) runs along y = 0.5 and so covers exactly pixel row 0.
  cairo_move_to(m_cr, from.x + kStrokeOffset, from.y + kStrokeOffset);
  cairo_line_to(m_cr, to.x + kStrokeOffset, to.y + kStrokeOffset);
  Stroke(pen);
}

void Graphics::DrawRectangle(const RectF& rect, const Pen& pen) {
  // A zero width or height is allowed and strokes a line; negative sizes are refused.
  if (!IsFinite(rect) || rect.width < 0 || rect.height < 0) return;
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, rect.left + kStrokeOffset, rect.top + kStrokeOffset, rect.width,
                  rect.height);
  Stroke(pen);
}

void Graphics::DrawPath(const Path& path, const Pen& pen) {
  AppendPath(path, kStrokeOffset);
  Stroke(pen);
}

void Graphics::DrawImage(const Bitmap& image, PointF at, int alpha) {
  // Draws the image at its own size.
  DrawImage(
      image,
      RectF{at.x, at.y, static_cast<float>(image.Width()), static_cast<float>(image.Height())},
      alpha);
}

void Graphics::DrawImage(const Bitmap& image, const RectF& dest, int alpha) {
  // Uses the whole image as the source.
  DrawImage(image, dest,
            RectF{0, 0, static_cast<float>(image.Width()), static_cast<float>(image.Height())},
            alpha);
}

void Graphics::DrawImage(const Bitmap& image, const RectF& dest, const RectF& source, int alpha) {
  if (image.IsEmpty() || alpha <= 0 || !IsDrawable(dest) || !IsDrawable(source)) return;
  // Only the part of `source` inside the image has pixels; the destination shrinks with it.
  const RectF image_rect{0, 0, static_cast<float>(image.Width()),
                         static_cast<float>(image.Height())};
  const RectF part = source.Intersection(image_rect);
  if (part.IsEmpty()) return;
  // Example: a 100 x 100 image with source (-10, 0, 20, 20) and dest (0, 0, 40, 40) gives scale 2
  // and part (0, 0, 10, 20), so the pixels land at dest_left 20, top 0, with size 20 x 40.
  const double scale_x = dest.width / source.width;
  const double scale_y = dest.height / source.height;
  const double dest_left = dest.left + (part.left - source.left) * scale_x;
  const double dest_top = dest.top + (part.top - source.top) * scale_y;

  // Drawing a bitmap onto itself reads pixels while they are being written: draw a copy.
  Bitmap self_copy;
  cairo_surface_t* pixels = image.Surface();
  if (pixels == m_surface) {
    self_copy = image;
    pixels = self_copy.Surface();
    if (!pixels) return;
  }
  // A whole-image draw uses the surface itself; a partial draw uses a cairo sub-surface, so
  // sampling stays within the part.
  const bool whole = part.left == 0 && part.top == 0 && part.width == image_rect.width &&
                     part.height == image_rect.height;
  cairo_surface_t* piece = whole ? cairo_surface_reference(pixels)
                                 : cairo_surface_create_for_rectangle(pixels, part.left, part.top,
                                                                      part.width, part.height);

  cairo_save(m_cr);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, dest_left, dest_top, part.width * scale_x, part.height * scale_y);
  // The clip confines the padded pattern to the destination rectangle; without it, PAD would smear
  // the edge pixels across the whole clip area.
  cairo_clip(m_cr);
  cairo_translate(m_cr, dest_left, dest_top);
  cairo_scale(m_cr, scale_x, scale_y);
  cairo_set_source_surface(m_cr, piece, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(m_cr);
  // Repeat the edge pixels outward so that scaling does not fade the image's border.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  switch (m_image_quality) {
    case ImageQuality::Fast: cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST); break;
    case ImageQuality::Good: cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD); break;
    case ImageQuality::Best: cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST); break;
  }
  // Full alpha uses a plain paint; lower values fade the image, so 128 paints at about 50%.
  if (alpha >= 255) {
    cairo_paint(m_cr);
  } else {
    cairo_paint_with_alpha(m_cr, alpha / 255.0);
  }
  cairo_restore(m_cr);
  // Released after the restore, once the context no longer has the sub-surface as its source.
  cairo_surface_destroy(piece);
}

void Graphics::DrawString(std::string_view utf8, const Font& font, const RectF& layout_rect,
                          Argb color, const StringFormat& format) {
  if (utf8.empty() || !IsFinite(layout_rect)) return;
  // The layout is looked up by text, font, format and box size in the calling thread's cache.
  const TextLayout layout =
      LayoutCache::ForThisThread().Get(utf8, font, format, {layout_rect.width, layout_rect.height});
  DrawTextLayout(layout, {layout_rect.left, layout_rect.top}, color);
}

void Graphics::DrawTextLayout(const TextLayout& layout, PointF box_origin, Argb color) {
  if (!layout.Layout() || !std::isfinite(box_origin.x) || !std::isfinite(box_origin.y)) return;
  const RectF area = layout.DrawArea();
  if (area.IsEmpty()) return;
  cairo_save(m_cr);
  cairo_new_path(m_cr);
  cairo_rectangle(m_cr, box_origin.x + area.left, box_origin.y + area.top, area.width, area.height);
  // The clip keeps glyphs inside the area that the layout reports, shifted to the box origin.
  cairo_clip(m_cr);
  SetSourceColor(color);
  cairo_move_to(m_cr, box_origin.x + layout.Offset().x, box_origin.y + layout.Offset().y);
  // pango_cairo_show_layout draws the layout with its top-left corner at the current point set
  // just above.
  pango_cairo_show_layout(m_cr, layout.Layout());
  cairo_restore(m_cr);
}

void Graphics::SetSourceColor(Argb color) {
  cairo_set_source_rgba(m_cr, Channel(RedOf(color)), Channel(GreenOf(color)),
                        Channel(BlueOf(color)), Channel(AlphaOf(color)));
}

void Graphics::AppendPath(const Path& path, double offset) {
  cairo_new_path(m_cr);
  // Tracks whether a figure is open, so that an arc which starts a new figure gets no connecting
  // line from the previous figure's point.
  bool figure_open = false;
  for (const Path::Segment& segment : path.Segments()) {
    const double x = segment.x + offset;
    const double y = segment.y + offset;
    switch (segment.kind) {
      case Path::SegmentKind::MoveTo:
        cairo_move_to(m_cr, x, y);
        figure_open = true;
        break;
      case Path::SegmentKind::LineTo:
        cairo_line_to(m_cr, x, y);
        figure_open = true;
        break;
      case Path::SegmentKind::Arc:
        // A degenerate ellipse would make the scaling singular and break the context.
        if (!(segment.rx > 0 && segment.ry > 0) || !std::isfinite(x) || !std::isfinite(y)) break;
        if (!figure_open) cairo_new_sub_path(m_cr);
        // The save and restore undo only the scaling; the arc already added to the path stays
        // where it was drawn.
        cairo_save(m_cr);
        cairo_translate(m_cr, x, y);
        cairo_scale(m_cr, segment.rx, segment.ry);
        // Angles are in radians, and cairo_arc sweeps toward increasing angles, which is clockwise
        // on screen.
        cairo_arc(m_cr, 0, 0, 1, segment.angle1, segment.angle2);
        cairo_restore(m_cr);
        figure_open = true;
        break;
      case Path::SegmentKind::Close:
        cairo_close_path(m_cr);
        figure_open = false;
        break;
    }
  }
}

void Graphics::Stroke(const Pen& pen) {
  // A zero, negative or non-finite width falls back to one pixel.
  const double width = std::isfinite(pen.width) && pen.width > 0 ? pen.width : 1.0;
  cairo_set_line_width(m_cr, width);
  cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
  const std::vector<double> dashes = DashPattern(pen.dash, width);
  cairo_set_dash(m_cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  SetSourceColor(pen.color);
  cairo_stroke(m_cr);
  // Dashing is cleared after each stroke, leaving the context with a solid line.
  cairo_set_dash(m_cr, nullptr, 0, 0);
}

}  // namespace quarn::gfx
