/*
 * Owns one cairo ARGB32 image surface, or none, and every member treats a null surface as the
 * empty 0 x 0 bitmap. Reads go through Data, which first flushes cairo's pending drawing. Writes
 * through MutableData must be followed by MarkDirty so that cairo drops anything it cached from
 * the old pixels. GetPixel and SetPixel convert between the un-premultiplied colours that callers
 * use and the premultiplied form that is stored.
 */
#include "gfx/bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/pixel_math.h"

namespace quarn::gfx {
namespace {

// Null for a non-positive side or when cairo hands back an error surface, so a Bitmap only ever
// holds a working surface or nothing.
cairo_surface_t* CreateSurface(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace

Bitmap::Bitmap(int width, int height) : m_surface(CreateSurface(width, height)) {}

Bitmap::~Bitmap() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

// Copies into a fresh surface of the same size; if that allocation fails, the copy stays empty
// rather than sharing the source's surface.
Bitmap::Bitmap(const Bitmap& other) {
  if (other.IsEmpty()) return;
  m_surface = CreateSurface(other.Width(), other.Height());
  if (!m_surface) return;
  // The flush makes pending drawing on the source reach its memory before the memory is copied.
  cairo_surface_flush(other.m_surface);
  // Both surfaces have the same width and format, hence the same stride.
  std::memcpy(cairo_image_surface_get_data(m_surface),
              cairo_image_surface_get_data(other.m_surface),
              static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(Height()));
  // Tells cairo that the memory was written behind its back.
  cairo_surface_mark_dirty(m_surface);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  // The temporary owns the new pixels, and the move assignment releases the old surface.
  if (this != &other) *this = Bitmap(other);
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    if (m_surface) cairo_surface_destroy(m_surface);
    m_surface = std::exchange(other.m_surface, nullptr);
  }
  return *this;
}

int Bitmap::Width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }

int Bitmap::Height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }

int Bitmap::Stride() const { return m_surface ? cairo_image_surface_get_stride(m_surface) : 0; }

const std::uint8_t* Bitmap::Data() const {
  if (!m_surface) return nullptr;
  // Flushing first makes pending cairo drawing visible in the returned memory.
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

std::uint8_t* Bitmap::MutableData() {
  if (!m_surface) return nullptr;
  cairo_surface_flush(m_surface);
  return cairo_image_surface_get_data(m_surface);
}

void Bitmap::MarkDirty() {
  if (m_surface) cairo_surface_mark_dirty(m_surface);
}

Argb Bitmap::GetPixel(int x, int y) const {
  // Out-of-range coordinates never touch memory; each pixel is 4 bytes at x * 4 within the row
  // that starts at y * Stride().
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  const std::uint8_t* row = Data() + static_cast<std::size_t>(y) * Stride();
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, row + static_cast<std::size_t>(x) * 4, sizeof pixel);
  return Unpremultiply(pixel);
}

void Bitmap::SetPixel(int x, int y, Argb color) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  std::uint8_t* row = MutableData() + static_cast<std::size_t>(y) * Stride();
  const std::uint32_t pixel = Premultiply(color);
  std::memcpy(row + static_cast<std::size_t>(x) * 4, &pixel, sizeof pixel);
  MarkDirty();
}

void Bitmap::Clear(Argb color) {
  if (!m_surface) return;
  const std::uint32_t pixel = Premultiply(color);
  std::uint8_t* data = MutableData();
  const int width = Width();
  for (int y = 0; y < Height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * Stride());
    std::fill(row, row + width, pixel);
  }
  MarkDirty();
}

}  // namespace quarn::gfx
