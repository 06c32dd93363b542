#pragma once
// Bitmap: a 32-bit image in premultiplied ARGB (cairo's CAIRO_FORMAT_ARGB32: one native-endian
// uint32_t 0xAARRGGBB per pixel, colour already multiplied by alpha), the pixel store of every
// element, back buffer and decoded image.
//
// A default-made Bitmap is empty (0 x 0); a size that cannot be allocated also gives an empty
// one. Copying duplicates the pixels (one memcpy), so two copies never share changes; moving
// hands the pixels over and leaves the source empty. A Graphics drawing on a Bitmap keeps the
// pixel store alive by itself, so destroying the Bitmap first is harmless.
//
// Threads: a Bitmap may be made, filled and read on any thread; one Bitmap must not be used by
// two threads at once.

#include <cairo.h>

#include <cstdint>

#include "gfx/color.h"

namespace quarn::gfx {

class Bitmap {
 public:
  Bitmap() = default;
  // A fully transparent bitmap; empty when a side is not positive or too large for cairo.
  Bitmap(int width, int height);
  ~Bitmap();

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  bool IsEmpty() const { return m_surface == nullptr; }
  int Width() const;
  int Height() const;
  int Stride() const;  // bytes per row

  // Raw premultiplied pixels, Stride() bytes per row; null when empty. After writing through
  // MutableData call MarkDirty so that later drawing sees the change.
  const std::uint8_t* Data() const;
  std::uint8_t* MutableData();
  void MarkDirty();

  // The pixel at (x, y) as un-premultiplied 0xAARRGGBB; 0 outside the bitmap.
  Argb GetPixel(int x, int y) const;
  // Stores an un-premultiplied colour at (x, y); ignored outside the bitmap.
  void SetPixel(int x, int y, Argb color);
  // Sets every pixel to the colour (transparent by default), ignoring any clip.
  void Clear(Argb color = 0);

  // The cairo surface behind the bitmap (null when empty), for gfx's own drawing code.
  cairo_surface_t* Surface() const { return m_surface; }

 private:
  cairo_surface_t* m_surface = nullptr;
};

}  // namespace quarn::gfx
