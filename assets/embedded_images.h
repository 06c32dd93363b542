#pragma once
// The images the program carries inside itself, as the encoded PNG bytes compiled in from
// assets/embedded/. Decode them like any other image (gfx::DecodeImage). The spans stay valid
// for the whole process.

#include <cstdint>
#include <span>

namespace quarn {

// 2 x 160: the message box's frame, read as three bands of rows (0-95 top with the teal
// header in rows 0-29, 76-97 middle, 129-159 the button band).
std::span<const std::uint8_t> MessageBoxFrameImage();

// 200 x 40: five 40 x 40 icon cells from the left: error, warning, question, information and
// the program's own mark.
std::span<const std::uint8_t> MessageBoxIconStrip();

// 16 x 16: the tick a checked check box draws, on a transparent background.
std::span<const std::uint8_t> CheckMarkImage();

// 60 x 120: the background and border of a combo box's drop-down list, stretched over it.
std::span<const std::uint8_t> ComboDropFrameImage();

}  // namespace quarn
