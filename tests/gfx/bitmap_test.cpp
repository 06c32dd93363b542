/*
 * Checks the bitmap's storage rules. Pixels are kept premultiplied and read back as straight ARGB,
 * and reads and writes outside the bitmap give 0 or are ignored. Copies own their pixels, moves
 * leave the source empty, and impossible sizes give an empty bitmap.
 */
#include "gfx/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace quarn::gfx {
namespace {

TEST(BitmapTest, StoresPremultipliedAndReadsBackStraightColours) {
  Bitmap bitmap(3, 2);
  ASSERT_FALSE(bitmap.IsEmpty());
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  // Each row holds at least 3 pixels of 4 bytes.
  EXPECT_GE(bitmap.Stride(), 12);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u) << "a new bitmap is transparent";

  bitmap.SetPixel(1, 1, 0x80FF0000u);
  std::uint32_t raw = 0;
  // Byte offset Stride() + 4 is row 1, column 1.
  std::memcpy(&raw, bitmap.Data() + bitmap.Stride() + 4, 4);
  // Premultiplying red 0xFF by alpha 0x80 gives 0x80, and GetPixel still returns the straight
  // value 0xFF.
  EXPECT_EQ(raw, 0x80800000u) << "red at half alpha is stored premultiplied";
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0x80FF0000u);

  bitmap.Clear(0xFF123456u);
  EXPECT_EQ(bitmap.GetPixel(2, 1), 0xFF123456u);
  EXPECT_EQ(bitmap.GetPixel(3, 0), 0u) << "outside reads as transparent";
  EXPECT_EQ(bitmap.GetPixel(-1, 0), 0u);
  bitmap.SetPixel(5, 5, 0xFFFFFFFFu);  // ignored, must not write out of bounds
}

TEST(BitmapTest, CopiesAreIndependentAndMovesEmptyTheSource) {
  Bitmap original(4, 4);
  original.Clear(0xFF00FF00u);
  Bitmap copy = original;
  copy.SetPixel(0, 0, 0xFF0000FFu);
  EXPECT_EQ(original.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(copy.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(copy.GetPixel(3, 3), 0xFF00FF00u);

  Bitmap moved = std::move(copy);
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
  EXPECT_EQ(moved.GetPixel(0, 0), 0xFF0000FFu);
  Bitmap target(2, 2);
  target = std::move(moved);
  EXPECT_TRUE(moved.IsEmpty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(target.Width(), 4);
  moved = original;
  EXPECT_EQ(moved.GetPixel(0, 0), 0xFF00FF00u);
  moved = moved;  // self-assignment keeps the pixels
  EXPECT_EQ(moved.GetPixel(0, 0), 0xFF00FF00u);
}

TEST(BitmapTest, ImpossibleSizesGiveAnEmptyBitmap) {
  // Zero, negative and too-wide sizes must each give no pixel memory and width 0.
  for (const auto& [width, height] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {40000, 2}}) {
    const Bitmap bitmap(width, height);
    EXPECT_TRUE(bitmap.IsEmpty()) << width << "x" << height;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Data(), nullptr);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
  }
  const Bitmap empty_copy = Bitmap();
  EXPECT_TRUE(empty_copy.IsEmpty());
}

}  // namespace
}  // namespace quarn::gfx
