/*
 * Checks DecodeImage, DecodeAnimation and CountGifFrames on bytes built in memory. The inputs are
 * a hand-written two-frame GIF, GIFs from GifOfFrames of any screen size and frame count, and PNG
 * or JPEG files that gdk-pixbuf encodes from a known picture in Encode. Decoded colours, sizes and
 * frame delays are compared with what went in. Damaged, truncated or too-large inputs must give an
 * empty bitmap and no frames. Encode returns an empty vector when gdk-pixbuf cannot save, so tests
 * assert on that before decoding.
 */
#include "gfx/image_decoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gif_frame_counter.h"
#include "gfx/pixel_match.h"

namespace quarn::gfx {
namespace {

// A 2 x 1 animation: frame 1 red for 100 ms, frame 2 (its own colour table) green for 200 ms.
const std::vector<std::uint8_t> kTwoFrameGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,  // screen
    0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                                            // red, blue
    0x21, 0xF9, 0x04, 0x04, 0x0A, 0x00, 0x00, 0x00,                                // delay 10
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,                    // image
    0x02, 0x02, 0x44, 0x01, 0x00,                                                  // index 0
    0x21, 0xF9, 0x04, 0x04, 0x14, 0x00, 0x00, 0x00,                                // delay 20
    0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x80,                    // own table
    0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,                                            // green, black
    0x02, 0x02, 0x44, 0x01, 0x00,                                                  // index 0
    0x3B};

// A GIF whose screen is side x side pixels, with `frames` one-pixel red frames of 10 ms.
std::vector<std::uint8_t> GifOfFrames(int side, int frames) {
  // The side is stored as two bytes, low byte first, and used for both width and height: 4096
  // gives 0x00 then 0x10, and 64 gives 0x40 then 0x00. Sides above 65535 lose their upper bits in
  // these casts.
  const auto low = static_cast<std::uint8_t>(side & 0xFF);
  const auto high = static_cast<std::uint8_t>(side >> 8);
  std::vector<std::uint8_t> gif = {'G',  'I',  'F',  '8',  '9',  'a',  low,  high, low, high,
                                   0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
  // Each pass appends one identical frame block, so the GIF holds exactly `frames` frames.
  for (int i = 0; i < frames; ++i) {
    gif.insert(gif.end(), {0x21, 0xF9, 0x04, 0x04, 0x01, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00,
                           0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00});
  }
  gif.push_back(0x3B);
  return gif;
}

// A picture (6 x 4 unless told), left half opaque red and right half half-transparent blue,
// encoded by gdk-pixbuf in the given format.
std::vector<std::uint8_t> Encode(const char* format, int width = 6, int height = 4) {
  // Eight-bit RGB with an alpha channel gives four bytes per pixel, which the x × 4 offset below
  // relies on.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  // Rows are addressed through the row stride, which can be wider than width × 4.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      guchar* pixel = pixels + y * stride + x * 4;
      // width / 2 rounds down: with width 6, columns 0 to 2 are red and 3 to 5 blue.
      const bool left = x < width / 2;
      pixel[0] = left ? 255 : 0;
      pixel[1] = 0;
      pixel[2] = left ? 0 : 255;
      pixel[3] = left ? 255 : 128;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  // On failure saved is false and bytes stay empty; g_free accepts the null buffer left in that
  // case.
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr);
  // The pixbuf is released once saved; the encoded buffer is owned separately and freed after its
  // bytes are copied.
  g_object_unref(pixbuf);
  std::vector<std::uint8_t> bytes;
  if (saved) bytes.assign(buffer, buffer + size);
  g_free(buffer);
  return bytes;
}

TEST(ImageDecoderTest, DecodesPngWithAlphaAndJpegFromMemory) {
  const std::vector<std::uint8_t> png = Encode("png");
  ASSERT_FALSE(png.empty());
  const Bitmap from_png = DecodeImage(png);
  ASSERT_EQ(from_png.Width(), 6);
  ASSERT_EQ(from_png.Height(), 4);
  EXPECT_EQ(from_png.GetPixel(0, 0), 0xFFFF0000u);
  // (5,3) is the bottom-right pixel, in the half-transparent blue half, where the alpha-128
  // channels may round.
  EXPECT_TRUE(ColorNear(from_png.GetPixel(5, 3), 0x800000FFu));

  const std::vector<std::uint8_t> jpeg = Encode("jpeg");
  ASSERT_FALSE(jpeg.empty());
  // JPEG is lossy, so only the size, the alpha and a strong red channel are checked, not the exact
  // colour.
  const Bitmap from_jpeg = DecodeImage(jpeg);
  ASSERT_EQ(from_jpeg.Width(), 6);
  EXPECT_EQ(AlphaOf(from_jpeg.GetPixel(0, 0)), 255) << "JPEG has no alpha";
  EXPECT_GT(RedOf(from_jpeg.GetPixel(0, 0)), 200);

  // The bytes are copied into a std::string so the same PNG reaches DecodeImage through its
  // string_view overload.
  const std::string as_text(png.begin(), png.end());
  EXPECT_EQ(DecodeImage(std::string_view(as_text)).Width(), 6) << "byte-string overload";
}

TEST(ImageDecoderTest, AnimatedGifGivesEveryFrameWithItsDelay) {
  EXPECT_EQ(CountGifFrames(kTwoFrameGif), 2);
  const std::vector<AnimationFrame> frames = DecodeAnimation(kTwoFrameGif);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].delay_ms, 100);
  EXPECT_EQ(frames[1].delay_ms, 200);
  EXPECT_EQ(frames[0].image.GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(frames[1].image.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(DecodeImage(kTwoFrameGif).GetPixel(0, 0), 0xFFFF0000u) << "a still is the first frame";

  // A still PNG decodes as a single frame with delay 0 and the picture's size.
  const std::vector<AnimationFrame> still = DecodeAnimation(Encode("png"));
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].delay_ms, 0);
  EXPECT_EQ(still[0].image.Width(), 6);
}

TEST(ImageDecoderTest, CorruptTruncatedAndHostileInputGivesNothing) {
  const std::vector<std::uint8_t> png = Encode("png");
  // One column over the limit. The next check shows that exactly kMaxImageSide columns still
  // decode, so the limit itself is allowed.
  const std::vector<std::uint8_t> too_wide = Encode("png", kMaxImageSide + 1, 1);
  ASSERT_FALSE(too_wide.empty());
  EXPECT_EQ(DecodeImage(Encode("png", kMaxImageSide, 1)).Width(), kMaxImageSide);

  std::vector<std::uint8_t> scrambled = png;
  // The first 40 bytes stay as encoded, so the file still starts like the PNG it came from; XOR
  // with 0x5A corrupts everything after them.
  for (std::size_t i = 40; i < scrambled.size(); ++i) scrambled[i] ^= 0x5A;

  // Empty input, plain text, half a PNG, the first 30 bytes of the GIF, the scrambled PNG and the
  // oversized PNG, in that order; the index in each failure message points into this list.
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {},
      {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
      std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),
      std::vector<std::uint8_t>(kTwoFrameGif.begin(), kTwoFrameGif.begin() + 30),
      scrambled,
      too_wide,
  };
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_TRUE(DecodeImage(inputs[i]).IsEmpty()) << "input " << i;
    EXPECT_TRUE(DecodeAnimation(inputs[i]).empty()) << "input " << i;
  }
  // Five frames of a 4096 x 4096 screen hold more pixels than an animation may.
  EXPECT_EQ(DecodeAnimation(GifOfFrames(64, 5)).size(), 5u);
  EXPECT_TRUE(DecodeAnimation(GifOfFrames(4096, 5)).empty());

  // Cutting the last ten bytes leaves the second frame incomplete, and the count is expected to
  // drop to one.
  EXPECT_EQ(
      CountGifFrames(std::vector<std::uint8_t>(kTwoFrameGif.begin(), kTwoFrameGif.end() - 10)), 1);
}

}  // namespace
}  // namespace quarn::gfx
