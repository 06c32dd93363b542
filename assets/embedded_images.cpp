/*
 * Hands out each compiled-in image as a read-only span over a static byte array and its separately
 * declared size. The span points at the array itself, so nothing is copied and nothing needs
 * freeing.
 */
#include "embedded_images.h"

#include <cstddef>

// Defined in the source that assets/embed_images.cmake generates from assets/embedded/.
namespace quarn::embedded_data {
// Each array pairs with a _size constant, and a span's length comes only from that constant, so
// the two must describe the same data.
extern const std::uint8_t message_box_frame[];
extern const std::size_t message_box_frame_size;
extern const std::uint8_t message_box_icons[];
extern const std::size_t message_box_icons_size;
extern const std::uint8_t check_mark[];
extern const std::size_t check_mark_size;
extern const std::uint8_t combo_drop_frame[];
extern const std::size_t combo_drop_frame_size;
}  // namespace quarn::embedded_data

namespace quarn {

std::span<const std::uint8_t> MessageBoxFrameImage() {
  return {embedded_data::message_box_frame, embedded_data::message_box_frame_size};
}

std::span<const std::uint8_t> MessageBoxIconStrip() {
  return {embedded_data::message_box_icons, embedded_data::message_box_icons_size};
}

std::span<const std::uint8_t> CheckMarkImage() {
  return {embedded_data::check_mark, embedded_data::check_mark_size};
}

std::span<const std::uint8_t> ComboDropFrameImage() {
  return {embedded_data::combo_drop_frame, embedded_data::combo_drop_frame_size};
}

}  // namespace quarn
