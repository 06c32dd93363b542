#pragma once
// Colours as the toolkit passes them: one 32-bit value 0xAARRGGBB, not premultiplied.
// These helpers build and take apart such values; nothing here allocates or fails.

#include <cstdint>

namespace quarn::gfx {

using Argb = std::uint32_t;

constexpr Argb MakeColor(int alpha, int red, int green, int blue) {
  return (static_cast<Argb>(alpha & 0xFF) << 24) | (static_cast<Argb>(red & 0xFF) << 16) |
         (static_cast<Argb>(green & 0xFF) << 8) | static_cast<Argb>(blue & 0xFF);
}

constexpr int AlphaOf(Argb color) { return static_cast<int>(color >> 24); }
constexpr int RedOf(Argb color) { return static_cast<int>((color >> 16) & 0xFF); }
constexpr int GreenOf(Argb color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int BlueOf(Argb color) { return static_cast<int>(color & 0xFF); }

// The same colour with its alpha replaced.
constexpr Argb WithAlpha(Argb color, int alpha) {
  return (color & 0x00FFFFFFu) | (static_cast<Argb>(alpha & 0xFF) << 24);
}

}  // namespace quarn::gfx
