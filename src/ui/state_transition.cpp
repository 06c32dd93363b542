/*
 * Holds an element's old and new images for a fixed number of frames. Begin starts at frame 0,
 * Step moves one frame per tick and releases everything after the last, and DrawFrame blends the
 * two images by the current frame into a reused frame bitmap. A frame count of 0 or less leaves
 * the transition inactive.
 */
#include "ui/state_transition.h"

#include <cstring>
#include <utility>

namespace quarn::ui {

void StateTransition::Begin(gfx::Bitmap old_image, const gfx::Bitmap& new_image,
                            int frame_count) {
  m_old = std::move(old_image);
  m_new = new_image;
  m_frame = 0;
  m_frame_count = frame_count;
}

bool StateTransition::Step() {
  if (!Active()) return true;
  ++m_frame;
  // With a frame count of 3, the steps return false at frames 1 and 2 and release at frame 3.
  if (m_frame < m_frame_count) return false;
  Release();
  return true;
}

void StateTransition::Release() {
  m_old = {};
  m_new = {};
  m_frame_image = {};
  m_frame = 0;
  m_frame_count = 0;
}

void StateTransition::DrawFrame(gfx::Graphics& graphics, const gfx::RectF& destination,
                                int alpha) {
  const int width = m_new.Width();
  const int height = m_new.Height();
  // Images of different sizes, or no frames, show the new image without blending.
  if (m_old.Width() != width || m_old.Height() != height || m_frame_count <= 0) {
    graphics.DrawImage(m_new, destination, alpha);
    return;
  }
  // The frame bitmap is reused across frames and made again only when the size changes.
  if (m_frame_image.Width() != width || m_frame_image.Height() != height) {
    m_frame_image = gfx::Bitmap(width, height);
  }
  // A per-channel blend of the premultiplied pixels: where both images are opaque the
  // result stays opaque through the whole fade, so nothing behind the element shows through.
  const unsigned weight_new = static_cast<unsigned>(256 * m_frame / m_frame_count);
  // Frame 1 of 4 gives the new image weight 64 and the old 192; the weights sum to 256, so the
  // shift by 8 keeps every byte within 0 to 255.
  const unsigned weight_old = 256 - weight_new;
  const std::uint8_t* old_pixels = m_old.Data();
  const std::uint8_t* new_pixels = m_new.Data();
  std::uint8_t* out = m_frame_image.MutableData();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* old_row = old_pixels + static_cast<std::ptrdiff_t>(y) * m_old.Stride();
    const std::uint8_t* new_row = new_pixels + static_cast<std::ptrdiff_t>(y) * m_new.Stride();
    std::uint8_t* out_row = out + static_cast<std::ptrdiff_t>(y) * m_frame_image.Stride();
    for (int byte = 0; byte < width * 4; ++byte) {
      out_row[byte] =
          static_cast<std::uint8_t>((old_row[byte] * weight_old + new_row[byte] * weight_new) >> 8);
    }
  }
  m_frame_image.MarkDirty();
  graphics.DrawImage(m_frame_image, destination, alpha);
}

}  // namespace quarn::ui
