#pragma once
// Graphics: draws on one Bitmap, the way the toolkit's GDI+ graphics objects did: fills,
// gradients, rounded rectangles, outlines with dash styles, lines, images with a constant
// alpha and a source rectangle, and text with a StringFormat.
//
// Pixel model: fills cover the area between their edges (FillRectangle({0, 0, 2, 2}) covers
// exactly four pixels). Outlines and lines run through pixel centres, like GDI+'s default, so
// a 1-pixel DrawRectangle({0, 0, w - 1, h - 1}) lights exactly the outermost pixel rows and
// columns of a w x h bitmap.
//
// State: anti-aliasing on, compositing SourceOver, image quality Good, no clip, no offset.
// Save/Restore push and pop all of that (clip, offset, modes); a Restore without a matching
// Save does nothing. Clipping always intersects with the clip already in force.
//
// Threads: use a Graphics only on the thread that made it (text uses that thread's Pango
// context, see text_layout.h).

#include <cairo.h>

#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/path.h"
#include "gfx/pen.h"
#include "gfx/string_format.h"
#include "gfx/text_layout.h"

namespace quarn::gfx {

// SourceOver blends onto what is there; SourceCopy replaces the pixels (alpha included),
// for copying one bitmap into another when composing.
enum class CompositeMode { SourceOver, SourceCopy };
// How scaled images are sampled: Fast (nearest pixel), Good (bilinear, box-filtered when
// shrinking), Best (the slowest and smoothest, for shrinking halos and skin parts).
enum class ImageQuality { Fast, Good, Best };
// GDI+'s linear gradient modes.
enum class GradientMode { Horizontal = 0, Vertical = 1, ForwardDiagonal = 2, BackwardDiagonal = 3 };

class Graphics {
 public:
  // Draws on the bitmap's pixels; on an empty bitmap every call does nothing.
  explicit Graphics(Bitmap& target);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  void Save();
  void Restore();

  void Translate(float dx, float dy);
  void ClipRectangle(const RectF& rect);
  void ClipPath(const Path& path);
  void ResetClip();
  // The clip's extent in current coordinates (the whole bitmap without a clip).
  RectF ClipBounds() const;

  void SetAntiAlias(bool on);
  bool AntiAlias() const;
  void SetCompositeMode(CompositeMode mode);
  void SetImageQuality(ImageQuality quality);

  // Sets every pixel inside the clip to the colour (transparent by default).
  void Clear(Argb color = 0);

  void FillRectangle(const RectF& rect, Argb color);
  void FillPath(const Path& path, Argb color);
  // Linear gradient over the rectangle: the first pixel row (or column, or corner) has
  // exactly `from`, the last exactly `to`; the pattern mirrors beyond them (GDI+ tile-flip).
  void FillGradient(const RectF& rect, Argb from, Argb to,
                    GradientMode mode = GradientMode::Vertical);
  // Radial highlight: `centre` at the centre of the ellipse inscribed in rect, fading to
  // `edge` at its border; only the ellipse is filled (GDI+ path gradient over an ellipse).
  void FillRadialGradient(const RectF& rect, Argb centre, Argb edge);

  void DrawLine(PointF from, PointF to, const Pen& pen);
  void DrawRectangle(const RectF& rect, const Pen& pen);
  void DrawPath(const Path& path, const Pen& pen);

  // Images, with an extra constant alpha 0..255 multiplied into every pixel (0 draws nothing).
  void DrawImage(const Bitmap& image, PointF at, int alpha = 255);
  // Scaled into dest.
  void DrawImage(const Bitmap& image, const RectF& dest, int alpha = 255);
  // The part `source` of the image (in image pixels) scaled into dest; the part's edge pixels
  // are repeated rather than blended with their neighbours outside it.
  void DrawImage(const Bitmap& image, const RectF& dest, const RectF& source, int alpha = 255);

  // Text in the layout rectangle (UTF-8), clipped to it unless the format says kNoClip.
  void DrawString(std::string_view utf8, const Font& font, const RectF& layout_rect, Argb color,
                  const StringFormat& format = {});
  // A layout made earlier, its box placed at `box_origin`; clipped to the box like DrawString.
  void DrawTextLayout(const TextLayout& layout, PointF box_origin, Argb color);

 private:
  void SetSourceColor(Argb color);
  void AppendPath(const Path& path, double offset);
  void Stroke(const Pen& pen);

  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cr = nullptr;
  ImageQuality m_image_quality = ImageQuality::Good;
  std::vector<ImageQuality> m_saved_quality;  // cairo keeps the rest of the saved state
};

}  // namespace quarn::gfx
