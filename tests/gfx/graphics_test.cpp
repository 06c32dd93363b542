/*
 * Checks the drawing context on a Bitmap by reading single pixels back after each operation. It
 * covers alpha-blended fills, clip stacking with Save and Restore, path clips, gradients, pen
 * outlines and dashes, and image drawing with constant alpha, source rectangles and composite
 * modes. It also covers calls that must change nothing. Each test builds its own bitmap, and
 * untouched pixels are expected to read 0, so a new Bitmap starts fully transparent. Checks on
 * blended colours use ColorNear; exact comparisons are kept for pixels that must be either
 * untouched or fully covered.
 */
#include "gfx/graphics.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "gfx/pixel_match.h"

namespace quarn::gfx {
namespace {

constexpr Argb kWhite = 0xFFFFFFFFu;
constexpr Argb kRed = 0xFFFF0000u;
constexpr Argb kBlue = 0xFF0000FFu;
constexpr Argb kGreen = 0xFF00FF00u;

TEST(GraphicsTest, FillsBlendWithAlphaAndCoverExactlyTheirArea) {
  Bitmap bitmap(10, 10);
  bitmap.Clear(kWhite);
  {
    Graphics graphics(bitmap);
    // The rectangle is left, top, width, height, so it covers columns and rows 2 to 5. Alpha 0x80
    // is about one half, so over white, green and blue become 255 × (1 − 128/255) ≈ 127 (0x7F) and
    // red stays 255.
    graphics.FillRectangle({2, 2, 4, 4}, 0x80FF0000u);
  }
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(2, 2), 0xFFFF7F7Fu)) << "half red over white";
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(5, 5), 0xFFFF7F7Fu));
  // 2 + 4 = 6, so column and row 6 lie just past the fill, and column 1 checks the left side the
  // same way.
  EXPECT_EQ(bitmap.GetPixel(6, 6), kWhite) << "fills end on their edge";
  EXPECT_EQ(bitmap.GetPixel(1, 2), kWhite);

  Bitmap transparent(4, 4);
  Graphics(transparent).FillRectangle({0, 0, 4, 4}, 0x40000000u);
  // Over a transparent bitmap the blend keeps the source's own alpha of 0x40 rather than turning
  // opaque.
  EXPECT_TRUE(ColorNear(transparent.GetPixel(1, 1), 0x40000000u)) << "alpha is kept in the bitmap";
}

TEST(GraphicsTest, ClipsIntersectAndRestoreWithTheState) {
  Bitmap bitmap(20, 20);
  Graphics graphics(bitmap);
  graphics.Save();
  graphics.ClipRectangle({0, 0, 10, 20});
  graphics.ClipRectangle({5, 0, 15, 20});  // intersects: only columns 5..9 stay
  graphics.FillRectangle({0, 0, 20, 20}, kRed);
  graphics.Restore();
  graphics.Restore();  // unmatched: must not break the context
  // After both restores the clip is the whole bitmap again. Column 0 was cut off by the
  // intersected clip, so blue there shows the saved state came back.
  graphics.FillRectangle({0, 19, 1, 1}, kBlue);

  // Columns 4 and 10 lie just outside the intersected clip, and columns 5 and 9 are its two ends.
  EXPECT_EQ(bitmap.GetPixel(4, 3), 0u);
  EXPECT_EQ(bitmap.GetPixel(5, 3), kRed);
  EXPECT_EQ(bitmap.GetPixel(9, 3), kRed);
  EXPECT_EQ(bitmap.GetPixel(10, 3), 0u);
  EXPECT_EQ(bitmap.GetPixel(0, 19), kBlue) << "the clip was restored";

  graphics.Save();
  graphics.ClipRectangle({0, 0, 0, 5});  // empty: nothing may be drawn
  graphics.FillRectangle({0, 0, 20, 20}, kGreen);
  graphics.Restore();
  // Pixel (0,0) was outside the red columns too, so green there could only have come through the
  // empty clip.
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
}

TEST(GraphicsTest, RoundedRectangleClipCutsTheCornersOnly) {
  Bitmap bitmap(40, 40);
  Graphics graphics(bitmap);
  Path rounded;
  rounded.AddRoundedRectangle({0, 0, 40, 40}, 16);
  graphics.ClipPath(rounded);
  graphics.FillRectangle({0, 0, 40, 40}, kRed);

  // Corners are probed at both ends of the diagonal, and the centre and straight edges at their
  // midpoints, so only the rounded parts may be cut.
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0u) << "corner cut off";
  EXPECT_EQ(bitmap.GetPixel(38, 38), 0u) << "bottom-right corner cut off";
  EXPECT_EQ(bitmap.GetPixel(20, 20), kRed);
  EXPECT_EQ(bitmap.GetPixel(20, 1), kRed) << "straight top edge inside";
  EXPECT_EQ(bitmap.GetPixel(20, 39), 0u) << "the figure ends one pixel inside the bottom edge";
  // The right edge follows the same rule as the bottom: column 39 is outside and column 38 inside.
  EXPECT_EQ(bitmap.GetPixel(39, 20), 0u);
  EXPECT_EQ(bitmap.GetPixel(38, 20), kRed);
}

TEST(GraphicsTest, GradientEndsCarryTheirColoursExactly) {
  Bitmap bitmap(8, 16);
  Graphics graphics(bitmap);
  // Without a mode argument the gradient runs from top to bottom: row 0 carries the first colour
  // and row 15, the last of 16, carries the second.
  graphics.FillGradient({0, 0, 8, 16}, kRed, kBlue);
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(3, 0), kRed, 1));
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(3, 15), kBlue, 1));
  const Argb middle = bitmap.GetPixel(3, 8);
  // Both channels above 40 in the middle row show a blend rather than a hard switch between the
  // two colours.
  EXPECT_GT(RedOf(middle), 40);
  EXPECT_GT(BlueOf(middle), 40);

  // This gradient paints over the whole first one; its ends are the first and last columns, 0 and
  // 7.
  graphics.FillGradient({0, 0, 8, 16}, kGreen, kWhite, GradientMode::Horizontal);
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(0, 5), kGreen, 1));
  EXPECT_TRUE(ColorNear(bitmap.GetPixel(7, 5), kWhite, 1));
}

TEST(GraphicsTest, OutlinesRunThroughTheOutermostPixels) {
  Bitmap bitmap(10, 8);
  Graphics graphics(bitmap);
  // The rectangle is 9 wide and 7 tall from the origin, yet its outline is expected on columns 0
  // and 9 and rows 0 and 7. Outlines include their far edge, unlike fills, so this one exactly
  // fills the 10 × 8 bitmap.
  graphics.DrawRectangle({0, 0, 9, 7}, Pen{kRed});
  for (const auto& [x, y] : {std::pair{0, 0}, {9, 0}, {0, 7}, {9, 7}, {4, 0}, {9, 3}}) {
    EXPECT_EQ(bitmap.GetPixel(x, y), kRed) << x << "," << y;
  }
  // One pixel just inside the corner and one in the middle must stay untouched.
  EXPECT_EQ(bitmap.GetPixel(1, 1), 0u);
  EXPECT_EQ(bitmap.GetPixel(4, 4), 0u);
}

TEST(GraphicsTest, DashStylesLeaveGapsAndSolidDoesNot) {
  struct Case {
    DashStyle dash;
    int expected_lit;  // of 24 pixels
  };
  for (const Case& test :
       {Case{DashStyle::Solid, 24}, Case{DashStyle::Dash, 18}, Case{DashStyle::Dot, 12},
        Case{DashStyle::DashDot, 16}, Case{DashStyle::DashDotDot, 15}}) {
    Bitmap bitmap(24, 3);
    Graphics graphics(bitmap);
    // With anti-aliasing off each pixel is either covered or not, so counting pixels with alpha
    // above 128 gives exact dash lengths.
    graphics.SetAntiAlias(false);
    // The line runs along row 1 across all 24 columns; each expected count is how much of the line
    // the pattern draws, for example 18 of 24 for Dash.
    graphics.DrawLine({0, 1}, {24, 1}, Pen{kBlue, 1, test.dash});
    int lit = 0;
    for (int x = 0; x < 24; ++x) lit += AlphaOf(bitmap.GetPixel(x, 1)) > 128 ? 1 : 0;
    EXPECT_EQ(lit, test.expected_lit) << static_cast<int>(test.dash);
    EXPECT_EQ(bitmap.GetPixel(5, 0), 0u) << "a 1-pixel line stays on its row";
  }
}

TEST(GraphicsTest, ImagesDrawWithConstantAlphaAndSourceRectangles) {
  // Left half red, right half blue.
  Bitmap image(4, 2);
  Graphics(image).FillRectangle({0, 0, 2, 2}, kRed);
  Graphics(image).FillRectangle({2, 0, 2, 2}, kBlue);

  Bitmap target(16, 16);
  target.Clear(kWhite);
  Graphics graphics(target);
  // Placed at (1,1), the 4 × 2 image covers target columns 1 to 4 and rows 1 to 2, so target (1,1)
  // shows source (0,0) and target (4,2) shows source (3,1), both at half strength.
  graphics.DrawImage(image, PointF{1, 1}, 128);
  EXPECT_TRUE(ColorNear(target.GetPixel(1, 1), 0xFFFF7F7Fu)) << "red at half strength on white";
  EXPECT_TRUE(ColorNear(target.GetPixel(4, 2), 0xFF7F7FFFu));
  // Column 5 lies one past the image's right edge.
  EXPECT_EQ(target.GetPixel(5, 1), kWhite);

  // Only the left (red) half, scaled up four times: its right edge must not take on blue.
  graphics.DrawImage(image, RectF{0, 8, 8, 8}, RectF{0, 0, 2, 2});
  // The 2 × 2 source rectangle is stretched to 8 × 8 at (0,8), so row 12 is inside it, columns 0
  // to 7 must be pure red, and column 8 is just outside.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(target.GetPixel(x, 12), kRed) << x;
  EXPECT_EQ(target.GetPixel(8, 12), kWhite);

  graphics.DrawImage(image, RectF{10, 0, 4, 2}, 0);  // alpha 0 draws nothing
  EXPECT_EQ(target.GetPixel(10, 0), kWhite);
  graphics.DrawImage(Bitmap(), RectF{0, 0, 4, 4});  // empty image: nothing, no crash
  // A zero-sized source rectangle must also draw nothing; pixel (0,0) lies in the destinations of
  // both calls, so white there shows neither drew.
  graphics.DrawImage(image, RectF{0, 0, 4, 4}, RectF{0, 0, 0, 0});
  EXPECT_EQ(target.GetPixel(0, 0), kWhite);
}

TEST(GraphicsTest, SourceCopyReplacesPixelsAndSelfDrawingIsSafe) {
  Bitmap image(2, 2);
  image.Clear(0x40FF0000u);
  Bitmap target(4, 4);
  target.Clear(kBlue);
  Graphics graphics(target);
  // SourceCopy replaces destination pixels with the source, alpha included, so the
  // quarter-transparent red is kept as it is instead of being laid over blue.
  graphics.SetCompositeMode(CompositeMode::SourceCopy);
  graphics.DrawImage(image, PointF{0, 0});
  EXPECT_TRUE(ColorNear(target.GetPixel(1, 1), 0x40FF0000u)) << "copied, not blended";
  // The 2 × 2 image covers only columns and rows 0 and 1, so (2,2) keeps its blue.
  EXPECT_EQ(target.GetPixel(2, 2), kBlue);

  graphics.SetCompositeMode(CompositeMode::SourceOver);
  // Source and destination are the same bitmap: its top-left 2 × 2 block, now 0x40FF0000, is drawn
  // over the still-blue block at (2,2). SourceOver gives red 255 × 64/255 = 64 (0x40), blue 255 ×
  // (1 − 64/255) = 191 (0xBF) and alpha 255, hence 0xFF4000BF within 3.
  graphics.DrawImage(target, RectF{2, 2, 2, 2}, RectF{0, 0, 2, 2});
  EXPECT_TRUE(ColorNear(target.GetPixel(3, 3), 0xFF4000BFu, 3));
}

TEST(GraphicsTest, DrawingOnAnEmptyBitmapOrWithBrokenNumbersDoesNothing) {
  Bitmap empty;
  // A context on a default-constructed, empty bitmap receives a fill and text with no pixel to
  // write.
  Graphics on_empty(empty);
  on_empty.FillRectangle({0, 0, 10, 10}, kRed);
  on_empty.DrawString("text", Font(), {0, 0, 50, 20}, kRed);

  Bitmap bitmap(4, 4);
  Graphics graphics(bitmap);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The NaN translation must not stick: the later green fill at the origin has to land on pixel
  // (0,0).
  graphics.Translate(nan, 0);
  graphics.FillRectangle({nan, 0, 2, 2}, kRed);
  // Both the radial gradient and the ellipse have zero width.
  graphics.FillRadialGradient({0, 0, 0, 4}, kRed, kBlue);
  Path degenerate;
  degenerate.AddEllipse({0, 0, 0, 3});
  graphics.FillPath(degenerate, kRed);
  graphics.FillRectangle({0, 0, 1, 1}, kGreen);  // the context still works
  EXPECT_EQ(bitmap.GetPixel(0, 0), kGreen);
  // Only the green pixel may be set; (2,2) staying 0 means none of the broken calls before it put
  // paint into the bitmap.
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0u);
}

}  // namespace
}  // namespace quarn::gfx
