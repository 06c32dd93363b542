/*
 * Checks text measurement, layout and drawing built on Pango through Font, TextLayout,
 * MeasureString and the Graphics text calls. Results are read in two ways: InkBox finds the
 * bounding box of non-transparent pixels in a rendered bitmap, and UsedFamilies walks Pango's runs
 * to see which font families were chosen. The tests cover staying inside the layout box, CJK font
 * choice, face and size repair, ellipsis trimming and alignment. They also cover caret rectangles
 * and hit tests indexed by UTF-8 bytes, DrawTextLayout matching DrawString, the line limit, and
 * invalid, empty or very long text.
 */
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cstring>
#include <set>
#include <string>

#include "gfx/graphics.h"
#include "gfx/text_layout.h"

namespace quarn::gfx {
namespace {

constexpr Argb kBlack = 0xFF000000u;

// Bounding box of the pixels that are not transparent (empty when there are none).
RectF InkBox(const Bitmap& bitmap) {
  // Left and top start past the far edges and right and bottom at -1, so the first inked pixel
  // sets all four; right stays -1 only when no pixel has alpha.
  int left = bitmap.Width(), top = bitmap.Height(), right = -1, bottom = -1;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (AlphaOf(bitmap.GetPixel(x, y)) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Right and bottom are inclusive indices, hence the + 1: ink on columns 3 to 5 gives width 3.
  return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
          static_cast<float>(bottom - top + 1)};
}

// Equal edges count as inside, so ink touching the box border still passes.
bool Inside(const RectF& inner, const RectF& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

// The families Pango actually picked for the runs of a layout.
std::set<std::string> UsedFamilies(const TextLayout& layout) {
  std::set<std::string> families;
  // The iterator starts on the first run, so the do-while reads that run before advancing.
  PangoLayoutIter* iter = pango_layout_get_iter(layout.Layout());
  do {
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // A null run marks a line end; continue in a do-while jumps to the while condition, so the
    // iterator still moves past it.
    if (!run) continue;
    // pango_font_describe returns a new description owned here, and the family string belongs to
    // it, so the string is copied into the set before the description is freed.
    PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
    families.insert(pango_font_description_get_family(described));
    pango_font_description_free(described);
  } while (pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  return families;
}

TEST(TextTest, DrawsInsideItsRectangleAndNowhereElse) {
  // The 100 × 30 box sits at (20,10) inside a 200 × 60 bitmap, so any text running past the box
  // would leave visible ink.
  const RectF box{20, 10, 100, 30};
  const std::string long_text = "Hello 中文搜索 and a line that is much longer than the box allows";
  // The formats are the default, far-aligned and vertically centred, and centred at the bottom
  // without wrapping; without wrapping the long text runs far past the box width.
  for (const StringFormat& format :
       {StringFormat{}, StringFormat{TextAlign::Far, TextAlign::Center},
        StringFormat{TextAlign::Center, TextAlign::Far, Trimming::None, kNoWrap}}) {
    Bitmap bitmap(200, 60);
    Graphics(bitmap).DrawString(long_text, Font("微软雅黑", 14), box, kBlack, format);
    const RectF ink = InkBox(bitmap);
    EXPECT_FALSE(ink.IsEmpty()) << "the text left visible pixels";
    EXPECT_TRUE(Inside(ink, box)) << "ink " << ink.left << "," << ink.top << " " << ink.width << "x"
                                  << ink.height;
  }
}

TEST(TextTest, ChineseAndLatinComeFromOneCjkFont) {
  const std::set<std::string> cjk_families{"Noto Sans CJK SC", "WenQuanYi Micro Hei"};
  // Each Chinese face name, and a face that does not exist, must resolve to one of the two CJK
  // families for the ideographs and the Latin word alike.
  for (const char* face : {"宋体", "微软雅黑", "黑体", "新宋体", "NoSuchFace"}) {
    const Font font(face, 12);
    const TextLayout layout("中文 Quarn 磁力", font, {}, {});
    const std::set<std::string> used = UsedFamilies(layout);
    // A single family across all runs means the Latin letters were not taken from a different
    // font.
    ASSERT_EQ(used.size(), 1u) << face << " mixes fonts";
    EXPECT_TRUE(cjk_families.contains(*used.begin())) << face << " used " << *used.begin();
  }
  const SizeF chinese = MeasureString("中文", Font());
  EXPECT_GT(chinese.width, 12.0f) << "two ideographs are wider than one em";
  EXPECT_GT(chinese.height, 0.0f);
  // Four ideographs must exceed 1.8 times the width of two, which leaves room for rounding instead
  // of requiring exactly double.
  EXPECT_GT(MeasureString("中文中文", Font()).width, chinese.width * 1.8f);
}

TEST(TextTest, FontResolvesFacesAndRepairsSizes) {
  // A Chinese face name maps to the whole kCjkFamilies string.
  EXPECT_STREQ(pango_font_description_get_family(Font("宋体", 12).Description()),
               Font::kCjkFamilies);
  const std::string installed =
      pango_font_description_get_family(Font("DejaVu Sans", 12).Description());
  // rfind at position 0 is a prefix test: the installed family comes first, followed after a comma
  // by further families.
  EXPECT_EQ(installed.rfind("DejaVu Sans, ", 0), 0u) << installed;
  // A name containing a comma is not passed on as a family list; it falls back to kCjkFamilies
  // like an unknown face.
  EXPECT_STREQ(pango_font_description_get_family(Font("DejaVu Sans,Evil", 12).Description()),
               Font::kCjkFamilies);
  for (const float bad_size : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // Zero, negative and NaN sizes each become kDefaultPixelSize.
    EXPECT_EQ(Font("宋体", bad_size).PixelSize(), Font::kDefaultPixelSize);
  }
  const Font bold("微软雅黑", 20, kFontBold | kFontUnderline);
  EXPECT_EQ(pango_font_description_get_weight(bold.Description()), PANGO_WEIGHT_BOLD);
  EXPECT_TRUE(bold.IsUnderline());
  // Height is expected above the 20-pixel size, so it is larger than the nominal size.
  EXPECT_GT(bold.Height(), 20.0f);
  EXPECT_GT(MeasureString("Quarn", bold).width, MeasureString("Quarn", Font("微软雅黑", 12)).width);
}

TEST(TextTest, EllipsisTrimmingKeepsTheTextInsideTheBox) {
  const std::string text = "一个非常非常长的磁力链接文件名称.mkv 还有更多的文字在后面";
  const Font font("微软雅黑", 14);
  struct Case {
    Trimming trimming;
    std::uint32_t flags;
    SizeF box;
  };
  // Each case pairs a trimming mode with a box too small for the text. The last case has no flags,
  // so it may wrap and must still trim within 90 × 45.
  for (const Case& test :
       {Case{Trimming::EllipsisCharacter, kNoWrap, {80, 30}},
        Case{Trimming::EllipsisWord, kNoWrap | kMeasureTrailingSpaces, {120, 30}},
        Case{Trimming::EllipsisPath, kNoWrap, {100, 30}},
        Case{Trimming::EllipsisCharacter, 0, {90, 45}}}) {
    const TextLayout layout(
        text, font, {TextAlign::Near, TextAlign::Near, test.trimming, test.flags}, test.box);
    EXPECT_TRUE(layout.IsTrimmed()) << static_cast<int>(test.trimming);
    // Half a pixel is allowed for rounding of the layout bounds.
    EXPECT_LE(layout.Bounds().Right(), test.box.width + 0.5f);
    EXPECT_LE(layout.Bounds().Bottom(), test.box.height + 0.5f);
  }
  const TextLayout untouched(
      "短", font, {TextAlign::Near, TextAlign::Near, Trimming::EllipsisCharacter, kNoWrap},
      {80, 20});
  // A single character that fits the box reports no trimming.
  EXPECT_FALSE(untouched.IsTrimmed());
}

TEST(TextTest, AlignmentPlacesTheTextInTheBox) {
  const Font font("微软雅黑", 12);
  const SizeF box{200, 60};
  const SizeF size = MeasureString("居中 text", font);
  struct Case {
    TextAlign horizontal, vertical;
    float left, top;
  };
  // Expected offsets come from the measured size: with a measured width of 60, centred text starts
  // at (200 − 60) / 2 = 70 and far-aligned text at 200 − 60 = 140.
  for (const Case& test :
       {Case{TextAlign::Near, TextAlign::Near, 0, 0},
        Case{TextAlign::Center, TextAlign::Center, (box.width - size.width) / 2,
             (box.height - size.height) / 2},
        Case{TextAlign::Far, TextAlign::Far, box.width - size.width, box.height - size.height}}) {
    // Each alignment is checked with and without kNoWrap, and must land within a pixel of the same
    // place both times.
    for (const std::uint32_t flags : {0u, static_cast<std::uint32_t>(kNoWrap)}) {
      const TextLayout layout("居中 text", font,
                              {test.horizontal, test.vertical, Trimming::None, flags}, box);
      EXPECT_NEAR(layout.Bounds().left, test.left, 1.0f)
          << static_cast<int>(test.horizontal) << " " << flags;
      EXPECT_NEAR(layout.Bounds().top, test.top, 1.0f) << static_cast<int>(test.vertical);
    }
  }
}

TEST(TextTest, CaretPositionsAndHitsFollowUtf8Characters) {
  const std::string text = "ab中文";  // bytes: a 0, b 1, 中 2..4, 文 5..7
  const TextLayout layout(text, Font("微软雅黑", 14),
                          {TextAlign::Near, TextAlign::Near, Trimming::None, kNoWrap}, {300, 30});
  float previous = -1;
  // Indices 0, 1, 2, 5 and 8 are the character boundaries, 8 being the end; carets must move
  // strictly rightwards along them.
  for (const std::size_t index : {0u, 1u, 2u, 5u, 8u}) {
    const RectF caret = layout.CaretRect(index);
    EXPECT_GT(caret.left, previous) << index;
    EXPECT_GT(caret.height, 10.0f);
    previous = caret.left;
    if (index < text.size()) {
      // A point one pixel right of a caret and two below its top lies in the character starting
      // there and must hit back to the same index; the end index has no character, so it is
      // skipped.
      EXPECT_EQ(layout.IndexAtPoint({caret.left + 1, caret.top + 2}), index);
    }
  }
  EXPECT_EQ(layout.CaretRect(3).left, layout.CaretRect(2).left) << "inside a character: its start";
  // An index past the end clamps to the end caret.
  EXPECT_EQ(layout.CaretRect(100).left, layout.CaretRect(8).left);
  EXPECT_EQ(layout.IndexAtPoint({-50, 5}), 0u);
  // Points left of the text hit index 0, and points right of it hit the byte length, 8.
  EXPECT_EQ(layout.IndexAtPoint({1000, 5}), text.size());
  // Halfway between the carets at 2 and 5 is the middle of 中, and two pixels further is its right
  // half; only left is read, and the second value is the top.
  const RectF right_half_of_zhong{(layout.CaretRect(2).left + layout.CaretRect(5).left) / 2 + 2, 5};
  EXPECT_EQ(layout.IndexAtPoint({right_half_of_zhong.left, 5}), 5u) << "right half snaps after";
}

// The edit box draws a layout it measured: the drawn ink must sit where the carets say.
TEST(TextTest, DrawnLayoutMatchesItsCaretsAndDrawString) {
  const std::string text = "Quarn中文";
  const Font font("微软雅黑", 16);
  // Each horizontal alignment moves the text, so the drawn ink must follow the layout's own carets
  // each time.
  for (const TextAlign align : {TextAlign::Near, TextAlign::Center, TextAlign::Far}) {
    const StringFormat format{align, TextAlign::Center, Trimming::None, kNoWrap};
    const TextLayout layout(text, font, format, {180, 40});
    Bitmap drawn(200, 50);
    // The layout is drawn at offset (10,5), while its carets are relative to the layout, so the
    // checks add 10.
    Graphics(drawn).DrawTextLayout(layout, {10, 5}, kBlack);
    const RectF ink = InkBox(drawn);
    // Three pixels allow for the gap between a caret and the nearest inked pixel.
    EXPECT_NEAR(ink.left, 10 + layout.CaretRect(0).left, 3.0f) << static_cast<int>(align);
    EXPECT_NEAR(ink.Right(), 10 + layout.CaretRect(text.size()).left, 3.0f);

    Bitmap via_string(200, 50);
    Graphics(via_string).DrawString(text, font, {10, 5, 180, 40}, kBlack, format);
    // Both bitmaps have the same size, so Stride × Height bytes cover every row; DrawString with
    // the same rectangle and format must produce byte-for-byte what DrawTextLayout drew.
    EXPECT_EQ(std::memcmp(drawn.Data(), via_string.Data(), drawn.Stride() * drawn.Height()), 0);
  }
}

TEST(TextTest, LineLimitShowsOnlyWholeLines) {
  const Font font("微软雅黑", 14);
  // kNoClip turns clipping off, so only kLineLimit can keep the partly visible second line from
  // being drawn.
  const StringFormat format{TextAlign::Near, TextAlign::Near, Trimming::None,
                            kNoFontFallback | kMeasureTrailingSpaces | kLineLimit | kNoClip};
  const float line = MeasureString("行", font).height;
  Bitmap bitmap(120, 100);
  // The box is 1.6 lines tall: with a 20-pixel line it is 32 pixels, enough for the first line and
  // part of the second.
  Graphics(bitmap).DrawString("第一行\n第二行\n第三行", font, {0, 0, 120, line * 1.6f}, kBlack,
                              format);
  const RectF ink = InkBox(bitmap);
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_LE(ink.Bottom(), line + 0.5f) << "the half-visible second line is not drawn";
}

TEST(TextTest, BrokenLongAndEmptyTextsAreHandled) {
  // The length 6 is needed because the literal holds a NUL: the bytes are o, k, 0xFF, 0xFE, NUL
  // and x, and a constructor taking only the pointer would stop at the NUL.
  const TextLayout broken(std::string("ok\xff\xfe\0x", 6), Font(), {}, {});
  // The invalid bytes must not survive into Text(), which has to be valid UTF-8 and still lay out
  // to some width.
  EXPECT_TRUE(
      g_utf8_validate(broken.Text().data(), static_cast<gssize>(broken.Text().size()), nullptr));
  EXPECT_GT(broken.Size().width, 0.0f);
  EXPECT_EQ(MeasureString("", Font()).width, 0.0f);
  std::string long_text;
  for (int i = 0; i < 3000; ++i) long_text += "中";  // beyond what the layout cache keeps
  const float long_width = MeasureString(long_text, Font()).width;
  // 3000 ideographs, 9000 bytes, must measure more than 3000 pixels, over one pixel each.
  EXPECT_GT(long_width, 3000.0f);
  // A second measurement of the same long text must match the first exactly.
  EXPECT_EQ(MeasureString(long_text, Font()).width, long_width);
  Bitmap bitmap(20, 20);
  Graphics graphics(bitmap);
  graphics.DrawString("", Font(), {0, 0, 20, 20}, kBlack);
  // A negative width and an infinite height form a rectangle that nothing may be drawn into.
  graphics.DrawString("x", Font(), {0, 0, -5, std::numeric_limits<float>::infinity()}, kBlack);
  // Neither the empty string nor the broken rectangle may leave any ink.
  EXPECT_TRUE(InkBox(bitmap).IsEmpty());
}

}  // namespace
}  // namespace quarn::gfx
