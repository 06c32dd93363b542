/*
 * Draws text after an optional halo. The halo is five offset copies of the text in the effect
 * colour, drawn into a bitmap 7 pixels larger than the rounded layout. That bitmap is shrunk and
 * stretched back over the layout's area, and then the text itself is drawn on top.
 */
#include "ui/text_effect.h"

#include <cmath>
#include <string>

#include "base/code_page.h"
#include "gfx/bitmap.h"

namespace quarn::ui {
namespace {

// Where the five halo copies go inside the halo bitmap: the text 4 pixels in, and its four
// neighbours one pixel away, in this order.
constexpr gfx::PointF kHaloOffsets[] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
// Placed 4 pixels up and left of the layout, the halo reaches 3 pixels past its right and bottom
// edges.
constexpr int kHaloMargin = 7;

void DrawHalo(gfx::Graphics& graphics, const gfx::RectF& rect, const std::string& utf8,
              const gfx::Font& font, const gfx::StringFormat& format, int effect_type,
              gfx::Argb effect_color) {
  const int width = static_cast<int>(rect.width) + kHaloMargin;
  const int height = static_cast<int>(rect.height) + kHaloMargin;
  gfx::Bitmap halo(width, height);
  if (halo.IsEmpty()) return;
  {
    gfx::Graphics halo_graphics(halo);
    for (const gfx::PointF offset : kHaloOffsets) {
      halo_graphics.DrawString(utf8, font, {offset.x, offset.y, rect.width, rect.height},
                               effect_color, format);
    }
  }
  // Shrinking by 3 and stretching back blurs the halo into a glow; factor 1 keeps it crisp.
  const int factor = effect_type == kSoftGlowEffect ? 3 : 1;
  // For a 100 by 20 layout the halo is 107 by 27, and a soft glow shrinks it to 35 by 9 by integer
  // division before stretching it back to 107 by 27.
  gfx::Bitmap reduced(width / factor, height / factor);
  if (reduced.IsEmpty()) return;
  {
    gfx::Graphics reduce_graphics(reduced);
    reduce_graphics.SetImageQuality(gfx::ImageQuality::Best);
    reduce_graphics.DrawImage(halo, gfx::RectF{0, 0, static_cast<float>(reduced.Width()),
                                               static_cast<float>(reduced.Height())});
  }
  graphics.Save();
  graphics.SetImageQuality(gfx::ImageQuality::Best);
  // The halo's 4-pixel inset is undone here, so the centre copy lands on the layout rectangle.
  graphics.DrawImage(reduced, gfx::RectF{rect.left - 4, rect.top - 4, rect.width + kHaloMargin,
                                         rect.height + kHaloMargin});
  graphics.Restore();
}

}  // namespace

gfx::Argb DefaultEffectColor(gfx::Argb text_color) {
  const double luminance = 0.299 * gfx::RedOf(text_color) + 0.587 * gfx::GreenOf(text_color) +
                           0.114 * gfx::BlueOf(text_color);
  // Red text (255, 0, 0) has luminance 76.2 and gets the light halo; white text at 255 gets the
  // dark one.
  return luminance < 192 ? 0x55FFFFFFu : 0x4B000000u;
}

void DrawTextWithEffect(gfx::Graphics& graphics, const gfx::RectF& layout, std::string_view text,
                        const gfx::Font& font, gfx::Argb text_color,
                        const gfx::StringFormat& format, int effect_type,
                        std::optional<gfx::Argb> effect_color) {
  const gfx::Argb halo_color = effect_color.value_or(DefaultEffectColor(text_color));
  // Rounded to whole pixels, because the halo's integer bitmap sizes are taken from this
  // rectangle.
  const gfx::RectF rect{std::round(layout.left), std::round(layout.top), std::round(layout.width),
                        std::round(layout.height)};
  const std::string utf8 = GbkToUtf8(text);
  if (effect_type == kSoftGlowEffect || effect_type == kSharpHaloEffect) {
    DrawHalo(graphics, rect, utf8, font, format, effect_type, halo_color);
  }
  graphics.DrawString(utf8, font, rect, text_color, format);
}

}  // namespace quarn::ui
