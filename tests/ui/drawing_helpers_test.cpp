// The drawing routines the controls share, and the dirty-rectangle bookkeeping.

#include <gtest/gtest.h>

#include <optional>

#include "gfx/bitmap.h"
#include "gfx/font.h"
#include "gfx/graphics.h"
#include "ui/color_value.h"
#include "ui/dirty_region.h"
#include "ui/draw_border.h"
#include "ui/text_effect.h"

namespace quarn::ui {
namespace {

TEST(MakeArgbTest, SwapsRedAndBlueAndStoresFullAlphaAs254) {
  struct Case {
    std::uint32_t color_value;
    std::optional<int> alpha;
    gfx::Argb expected;
  };
  // Colour values keep red in the low byte, so 0x0000FF becomes red in 0xFEFF0000. A missing alpha
  // and 255 both store 0xFE, 180 stores 0xB4, and 0 stays 0.
  for (const Case& c : {Case{0xFFFFFF, std::nullopt, 0xFEFFFFFFu},
                        Case{0x0000FF, 255, 0xFEFF0000u}, Case{0xD7E39D, 180, 0xB49DE3D7u},
                        Case{0xFF8800, 0, 0x000088FFu}}) {
    EXPECT_EQ(MakeArgb(c.color_value, c.alpha), c.expected) << std::hex << c.color_value;
  }
}

TEST(DrawBorderTest, StylesDrawTheirEdgesOnTheOuterPixels) {
  struct Case {
    gfx::Argb style;
    std::optional<gfx::Argb> color;
    gfx::Argb top;    // pixel (5, 0) on the top edge
    gfx::Argb right;  // pixel (9, 5) on the right edge, the last column
  };
  // Style 0 draws nothing, and 3 draws gray unless a colour is given. A full Argb value in the
  // style is used as the colour itself, while 1 and 2 give sunken and raised looks.
  const Case cases[] = {
      {0, std::nullopt, 0, 0},
      {3, std::nullopt, 0xFF646464u, 0xFF646464u},
      {3, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u},
      {0xFF0000FFu, std::nullopt, 0xFF0000FFu, 0xFF0000FFu},  // a colour as the style
      {1, std::nullopt, 0xA0000000u, 0},  // sunken: dark top-left, half-width light edges
      {2, std::nullopt, 0, 0xA8000000u},  // raised: light top-left, dark bottom-right
  };
  for (const Case& c : cases) {
    gfx::Bitmap bitmap(10, 10);
    {
      gfx::Graphics graphics(bitmap);
      // Anti-aliasing is turned off so that the edge pixels take exact colours that can be
      // compared.
      graphics.SetAntiAlias(false);
      DrawBorder(graphics, {0, 0, 10, 10}, c.style, c.color);
    }
    // An expected value of 0 means the pixel is not checked for that case.
    if (c.top != 0) {
      EXPECT_EQ(bitmap.GetPixel(5, 0), c.top) << c.style;
    }
    if (c.right != 0) {
      EXPECT_EQ(bitmap.GetPixel(9, 5), c.right) << c.style;
    }
    // The centre pixel (5, 5) stays empty for every style, because only the outline is drawn.
    EXPECT_EQ(bitmap.GetPixel(5, 5), 0u) << c.style;  // only the outline
    if (c.style == 0) {
      EXPECT_EQ(bitmap.GetPixel(0, 0), 0u);
    }
  }
}

TEST(DrawBorderTest, DashedOutlineLeavesGaps) {
  gfx::Bitmap bitmap(40, 10);
  {
    gfx::Graphics graphics(bitmap);
    graphics.SetAntiAlias(false);
    DrawBorder(graphics, {0, 0, 40, 10}, 4);
  }
  int lit = 0;
  for (int x = 0; x < 40; ++x) lit += gfx::AlphaOf(bitmap.GetPixel(x, 0)) > 0 ? 1 : 0;
  // A dashed style-4 outline lights more than 10 but fewer than all 40 top pixels.
  EXPECT_GT(lit, 10);
  EXPECT_LT(lit, 40);
  // Lit dash pixels carry an alpha of 120.
  EXPECT_EQ(gfx::AlphaOf(bitmap.GetPixel(1, 0)), 120);
}

TEST(TextEffectTest, DefaultEffectColourContrastsWithTheText) {
  // Black and mid-gray text get a white effect at alpha 0x55, while white and light gray text get
  // black at 0x4B.
  EXPECT_EQ(DefaultEffectColor(0xFF000000u), 0x55FFFFFFu);
  EXPECT_EQ(DefaultEffectColor(0xFF808080u), 0x55FFFFFFu);
  EXPECT_EQ(DefaultEffectColor(0xFFFFFFFFu), 0x4B000000u);
  EXPECT_EQ(DefaultEffectColor(0xFFC0C0C0u), 0x4B000000u);
}

// How many pixels carry some of the halo colour (green) but none of the text (red).
int HaloPixels(int effect_type) {
  gfx::Bitmap bitmap(60, 30);
  {
    gfx::Graphics graphics(bitmap);
    DrawTextWithEffect(graphics, {10, 5, 40, 20}, "WM", gfx::Font("sans", 14), 0xFFFF0000u, {},
                       effect_type, 0xFF00FF00u);
  }
  int halo = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 60; ++x) {
      const gfx::Argb pixel = bitmap.GetPixel(x, y);
      // A pixel counts as halo only when it is strongly green and carries almost no red from the
      // text.
      if (gfx::GreenOf(pixel) > 100 && gfx::RedOf(pixel) < 50) ++halo;
    }
  }
  return halo;
}

TEST(TextEffectTest, HaloTypesDrawAroundTheTextAndOtherTypesDoNot) {
  // Effect type 0 draws no halo at all.
  EXPECT_EQ(HaloPixels(0), 0);
  EXPECT_GT(HaloPixels(kSharpHaloEffect), 10);
  EXPECT_GT(HaloPixels(kSoftGlowEffect), 10);
}

TEST(DirtyRegionTest, KeepsFarApartRectanglesAndJoinsCheapOnes) {
  DirtyRegion region;
  // Each call passes the window size of 480 × 384, which clips the rectangle.
  region.Add({0, 0, 10, 10}, 480, 384);
  region.Add({400, 300, 410, 310}, 480, 384);
  EXPECT_EQ(region.Rects().size(), 2u);
  region.Add({2, 2, 8, 8}, 480, 384);  // covered already
  EXPECT_EQ(region.Rects().size(), 2u);
  // A rectangle that shares an edge is merged, so the count stays at 2 and the merged entry now
  // reaches right 20.
  region.Add({10, 0, 20, 10}, 480, 384);  // neighbours: joined without waste
  ASSERT_EQ(region.Rects().size(), 2u);
  EXPECT_EQ(region.Rects()[1].right, 20);
  region.Add({470, 370, 600, 500}, 480, 384);  // clipped to the window
  EXPECT_EQ(region.Bounds().right, 480);
  EXPECT_EQ(region.Bounds().bottom, 384);
  // A rectangle clipped to nothing adds no area, so the bounds still start at 0.
  region.Add({-5, -5, 0, 0}, 480, 384);  // nothing left after clipping
  EXPECT_EQ(region.Bounds().left, 0);
}

TEST(DirtyRegionTest, ManyScatteredRectanglesFallBackToTheirBounds) {
  DirtyRegion region;
  // Twenty small rectangles run diagonally. The last one, for i = 19, spans x 380 to 385, which
  // sets the right bound to 385.
  for (int i = 0; i < 20; ++i) region.Add({i * 20, i * 15, i * 20 + 5, i * 15 + 5}, 480, 384);
  // However many rectangles are added, the list never grows past kMaxRects.
  EXPECT_LE(region.Rects().size(), DirtyRegion::kMaxRects);
  EXPECT_EQ(region.Bounds().left, 0);
  EXPECT_EQ(region.Bounds().right, 385);
}

}  // namespace
}  // namespace quarn::ui
