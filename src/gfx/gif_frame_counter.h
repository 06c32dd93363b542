#pragma once
// Counts the frames of a GIF by walking its block structure, because gdk-pixbuf's animation
// iterator loops forever and never says how many frames there are. Every read is bounds
// checked; a non-GIF gives 0 and a damaged GIF the frames found before the damage.

#include <cstdint>
#include <span>

namespace quarn::gfx {

int CountGifFrames(std::span<const std::uint8_t> bytes);

}  // namespace quarn::gfx
