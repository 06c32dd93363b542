#pragma once
// Conversions between the toolkit's straight-alpha colours and the premultiplied pixels that
// Bitmap stores, shared by Bitmap and the image decoder.

#include <cstdint>

#include "gfx/color.h"

namespace quarn::gfx {

inline std::uint32_t PremultiplyChannel(std::uint32_t channel, std::uint32_t alpha) {
  return (channel * alpha + 127) / 255;
}

inline std::uint32_t Premultiply(Argb color) {
  const auto alpha = static_cast<std::uint32_t>(AlphaOf(color));
  return (alpha << 24) | (PremultiplyChannel(RedOf(color), alpha) << 16) |
         (PremultiplyChannel(GreenOf(color), alpha) << 8) |
         PremultiplyChannel(BlueOf(color), alpha);
}

inline Argb Unpremultiply(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 0) return 0;
  const auto scale = [alpha](std::uint32_t channel) {
    const std::uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return value > 255 ? 255u : value;
  };
  return (alpha << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
         scale(pixel & 0xFF);
}

}  // namespace quarn::gfx
