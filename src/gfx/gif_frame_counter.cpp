/*
 * Walks a GIF from just past the header and the logical screen descriptor, skipping the global
 * colour table, then reads one block at a time. Extensions and image data are skipped by following
 * their sub-block chains, and each image block whose data chain ends cleanly counts as one frame.
 * The walk stops at the trailer, at an unknown block byte, or when a chain runs past the end.
 */
#include "gfx/gif_frame_counter.h"

#include <cstddef>
#include <cstring>

namespace quarn::gfx {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;  // after the 0x2C separator
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

std::size_t ColorTableSize(std::uint8_t packed) {
  // Bit 7 flags a table, and the low three bits n give 2^(n+1) entries of 3 bytes each: n = 7
  // gives 3 * 256 = 768 bytes.
  return (packed & 0x80) ? 3u * (2u << (packed & 0x07)) : 0u;
}

// Skips a chain of data sub-blocks (length byte, data, ..., 0); false when it runs off the end.
bool SkipSubBlocks(std::span<const std::uint8_t> bytes, std::size_t& position) {
  while (position < bytes.size()) {
    const std::size_t length = bytes[position++];
    if (length == 0) return true;
    // A length that reaches past the end ends the loop, and the chain reports failure.
    position += length;
  }
  return false;
}

}  // namespace

int CountGifFrames(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize + kScreenDescriptorSize ||
      (std::memcmp(bytes.data(), "GIF87a", kHeaderSize) != 0 &&
       std::memcmp(bytes.data(), "GIF89a", kHeaderSize) != 0)) {
    return 0;
  }
  std::size_t position = kHeaderSize + kScreenDescriptorSize;
  // Byte 4 of the screen descriptor is its packed field.
  position += ColorTableSize(bytes[kHeaderSize + 4]);
  int frames = 0;
  while (position < bytes.size()) {
    const std::uint8_t block = bytes[position++];
    if (block == kTrailer) break;
    if (block == kExtension) {
      ++position;  // the extension label
      if (!SkipSubBlocks(bytes, position)) break;
    } else if (block == kImage) {
      if (position + kImageDescriptorSize > bytes.size()) break;
      position += kImageDescriptorSize + ColorTableSize(bytes[position + 8]);
      ++position;  // LZW minimum code size
      if (!SkipSubBlocks(bytes, position)) break;
      // A frame is counted only after its data chain has ended with a zero-length block inside the
      // bytes.
      ++frames;
    } else {
      break;
    }
  }
  return frames;
}

}  // namespace quarn::gfx
