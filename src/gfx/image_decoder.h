#pragma once
// Image decoding from bytes in memory (skin images, the background, the check mark, animated
// GIFs): PNG, JPEG, GIF, BMP, ICO and every other format gdk-pixbuf reads.
//
// Anything that is not a complete, readable image — corrupt, truncated, empty, larger than
// kMaxImageSide pixels on a side or kMaxImagePixels in all, or an animation whose frames
// together exceed kMaxAnimationPixels — gives an empty result; nothing is thrown or printed.
// The functions may run on any thread.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"

namespace quarn::gfx {

inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 1LL << 25;      // 128 MiB of pixels
inline constexpr long long kMaxAnimationPixels = 1LL << 26;  // 256 MiB over all frames

// The image (the first frame of an animation); empty on failure.
Bitmap DecodeImage(std::span<const std::uint8_t> bytes);
inline Bitmap DecodeImage(std::string_view bytes) {
  return DecodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

struct AnimationFrame {
  Bitmap image;      // the whole picture as shown during this frame
  int delay_ms = 0;  // how long it stays; 0 for a still image
};

// Every frame of an animated image, in order, each fully composed; a still image gives one
// frame with delay 0; failure gives no frames.
std::vector<AnimationFrame> DecodeAnimation(std::span<const std::uint8_t> bytes);
inline std::vector<AnimationFrame> DecodeAnimation(std::string_view bytes) {
  return DecodeAnimation(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace quarn::gfx
