#pragma once
// MakeArgb: the toolkit's colours from a Windows colour value (0x00BBGGRR, red in the low
// byte) and an alpha. An alpha of 255, or none, is stored as 254.

#include <cstdint>
#include <optional>

#include "gfx/color.h"

namespace quarn::ui {

constexpr gfx::Argb MakeArgb(std::uint32_t color_value, std::optional<int> alpha = std::nullopt) {
  const int stored_alpha = !alpha || *alpha == 255 ? 254 : *alpha;
  return gfx::MakeColor(stored_alpha, static_cast<int>(color_value & 0xFF),
                        static_cast<int>((color_value >> 8) & 0xFF),
                        static_cast<int>((color_value >> 16) & 0xFF));
}

}  // namespace quarn::ui
