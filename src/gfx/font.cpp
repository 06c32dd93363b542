/*
 * Holds a font's face, size and style, the Pango description built from them, and a cache key.
 * Height and Ascent fill in the metrics lazily on the first call, using the calling thread's text
 * context. The constructor cleans the inputs before the description and the key are derived from
 * the cleaned members, so the order in which the members are declared matters.
 */
#include "gfx/font.h"

#include <cmath>
#include <utility>

#include "gfx/text_context.h"

namespace quarn::gfx {
namespace {

PangoFontDescription* MakeDescription(std::string_view face, float pixel_size, int style) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, ResolveFontFamilies(face).c_str());
  // Pango sizes are in units of 1/PANGO_SCALE, so a 12-pixel font becomes an absolute size of 12 *
  // 1024 = 12288.
  pango_font_description_set_absolute_size(description, pixel_size * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    (style & kFontBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description,
                                   (style & kFontItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return description;
}

}  // namespace

Font::Font() : Font(kDefaultFace, kDefaultPixelSize) {}

// For example, style 0x13 keeps only 0x3 (bold and italic), and a size of 0 or NaN becomes 12, so
// the key reads the face, then \x1f, then "12.000000", then \x1f, then "3".
Font::Font(std::string_view face_utf8, float pixel_size, int style)
    : m_face(face_utf8),
      m_pixel_size(std::isfinite(pixel_size) && pixel_size > 0 ? pixel_size : kDefaultPixelSize),
      m_style(style & (kFontBold | kFontItalic | kFontUnderline | kFontStrikeout)),
      m_description(MakeDescription(m_face, m_pixel_size, m_style)),
      m_key(m_face + '\x1f' + std::to_string(m_pixel_size) + '\x1f' + std::to_string(m_style)) {}

Font::~Font() {
  if (m_description) pango_font_description_free(m_description);
}

Font::Font(const Font& other)
    : m_face(other.m_face),
      m_pixel_size(other.m_pixel_size),
      m_style(other.m_style),
      m_description(pango_font_description_copy(other.m_description)),
      m_key(other.m_key),
      m_height(other.m_height),
      m_ascent(other.m_ascent) {}

Font& Font::operator=(const Font& other) {
  if (this != &other) *this = Font(other);
  return *this;
}

Font::Font(Font&& other) noexcept
    : m_face(std::move(other.m_face)),
      m_pixel_size(other.m_pixel_size),
      m_style(other.m_style),
      m_description(std::exchange(other.m_description, nullptr)),
      m_key(std::move(other.m_key)),
      m_height(other.m_height),
      m_ascent(other.m_ascent) {}

// Swapping instead of freeing leaves this font's old description in `other`, whose destructor
// releases it; copy assignment relies on this to free the replaced description.
Font& Font::operator=(Font&& other) noexcept {
  std::swap(m_face, other.m_face);
  std::swap(m_pixel_size, other.m_pixel_size);
  std::swap(m_style, other.m_style);
  std::swap(m_description, other.m_description);
  std::swap(m_key, other.m_key);
  std::swap(m_height, other.m_height);
  std::swap(m_ascent, other.m_ascent);
  return *this;
}

float Font::Height() const {
  LoadMetrics();
  return m_height;
}

float Font::Ascent() const {
  LoadMetrics();
  return m_ascent;
}

void Font::LoadMetrics() const {
  // A negative height means the metrics are not loaded yet; the member starts at -1.
  if (m_height >= 0) return;
  if (!m_description) {  // a moved-from font has no metrics
    m_height = 0;
    return;
  }
  PangoFontMetrics* metrics =
      pango_context_get_metrics(ThreadTextContext(), m_description, nullptr);
  m_ascent = static_cast<float>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
  m_height = m_ascent + static_cast<float>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
  pango_font_metrics_unref(metrics);
}

}  // namespace quarn::gfx
