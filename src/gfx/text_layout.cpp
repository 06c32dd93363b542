/*
 * Builds a Pango layout for one text in a box, and works out where it sits and what part of it may
 * be drawn. The constructor cuts the text to a bounded length of valid UTF-8. Configure then sets
 * the font, decorations, alignment, wrapping and ellipsis. Place computes the layout origin's
 * offset in box coordinates, the logical bounds and the drawing area. CaretRect and IndexAtPoint
 * convert between byte positions and box coordinates through that offset, and copies share one
 * reference-counted PangoLayout.
 */
#include "gfx/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>

#include "gfx/layout_cache.h"
#include "gfx/text_context.h"

namespace quarn::gfx {
namespace {

// Beyond this a coordinate means "nowhere near the text"; keeps Pango's int units in range.
constexpr float kFar = 1.0e6f;

int ToPango(float pixels) {
  // With PANGO_SCALE 1024, 1e6 pixels become 1,024,000,000 units, still below the int maximum of
  // about 2.1e9; the cast then truncates toward zero.
  return static_cast<int>(std::clamp(pixels, -kFar, kFar) * PANGO_SCALE);
}

float FromPango(int units) { return static_cast<float>(units) / PANGO_SCALE; }

float AlignFactor(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return 0.5f;
    case TextAlign::Far: return 1.0f;
    case TextAlign::Near: break;
  }
  return 0.0f;
}

PangoEllipsizeMode EllipsizeMode(Trimming trimming) {
  switch (trimming) {
    case Trimming::EllipsisCharacter:
    case Trimming::EllipsisWord: return PANGO_ELLIPSIZE_END;
    case Trimming::EllipsisPath: return PANGO_ELLIPSIZE_MIDDLE;
    case Trimming::None:
    case Trimming::Character:
    case Trimming::Word: break;
  }
  return PANGO_ELLIPSIZE_NONE;
}

std::string ValidUtf8(std::string_view text) {
  if (text.size() > TextLayout::kMaxTextBytes) {
    std::size_t cut = TextLayout::kMaxTextBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut);
  }
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return std::string(text);
  // Invalid sequences are replaced by g_utf8_make_valid, so Pango, which requires valid UTF-8,
  // always receives text it accepts.
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(repaired);
  g_free(repaired);
  return result;
}

}  // namespace

TextLayout::TextLayout(std::string_view utf8, const Font& font, const StringFormat& format,
                       SizeF box)
    : m_text(ValidUtf8(utf8)), m_format(format), m_box(box) {
  // NaN sides count as unbounded, like zero.
  if (!(m_box.width > 0)) m_box.width = 0;
  if (!(m_box.height > 0)) m_box.height = 0;
  // Configure must run before Place, because Place measures the layout that Configure creates.
  Configure(font);
  Place();
}

TextLayout::~TextLayout() {
  if (m_layout) g_object_unref(m_layout);
}

TextLayout::TextLayout(const TextLayout& other)
    : m_text(other.m_text),
      m_format(other.m_format),
      m_box(other.m_box),
      m_layout(other.m_layout ? static_cast<PangoLayout*>(g_object_ref(other.m_layout)) : nullptr),
      m_offset(other.m_offset),
      m_bounds(other.m_bounds),
      m_draw_area(other.m_draw_area) {}

TextLayout& TextLayout::operator=(const TextLayout& other) {
  // Copy and swap: the temporary takes a new reference, the move assignment swaps it in, and the
  // old layout is released when the temporary dies.
  if (this != &other) *this = TextLayout(other);
  return *this;
}

TextLayout::TextLayout(TextLayout&& other) noexcept
    : m_text(std::move(other.m_text)),
      m_format(other.m_format),
      m_box(other.m_box),
      m_layout(std::exchange(other.m_layout, nullptr)),
      m_offset(other.m_offset),
      m_bounds(other.m_bounds),
      m_draw_area(other.m_draw_area) {}

TextLayout& TextLayout::operator=(TextLayout&& other) noexcept {
  // Swapping hands this object's old layout to other, which releases it in its destructor.
  std::swap(m_text, other.m_text);
  std::swap(m_format, other.m_format);
  std::swap(m_box, other.m_box);
  std::swap(m_layout, other.m_layout);
  std::swap(m_offset, other.m_offset);
  std::swap(m_bounds, other.m_bounds);
  std::swap(m_draw_area, other.m_draw_area);
  return *this;
}

void TextLayout::Configure(const Font& font) {
  m_layout = pango_layout_new(ThreadTextContext());
  pango_layout_set_font_description(m_layout, font.Description());
  if (font.IsUnderline() || font.IsStrikeout()) {
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.IsUnderline())
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.IsStrikeout()) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(m_layout, attributes);
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_text(m_layout, m_text.data(), static_cast<int>(m_text.size()));

  static constexpr PangoAlignment kAlignments[] = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER,
                                                   PANGO_ALIGN_RIGHT};
  const int alignment = static_cast<int>(m_format.alignment);
  pango_layout_set_alignment(m_layout,
                             kAlignments[alignment >= 0 && alignment <= 2 ? alignment : 0]);

  // With no width set, Pango's width stays -1, which Place reads as the signal to align the block
  // itself.
  if (m_box.width <= 0) return;  // unbounded: one line per paragraph, nothing to trim
  const PangoEllipsizeMode ellipsize = EllipsizeMode(m_format.trimming);
  if (!m_format.NoWrap()) {
    pango_layout_set_width(m_layout, ToPango(m_box.width));
    // WORD_CHAR breaks between words and falls back to breaking inside any word longer than the
    // line.
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    // Wrapped text is trimmed only where it runs out of height: the last line that fits ends
    // in the ellipsis.
    if (ellipsize != PANGO_ELLIPSIZE_NONE && m_box.height > 0) {
      pango_layout_set_height(m_layout, ToPango(m_box.height));
      pango_layout_set_ellipsize(m_layout, ellipsize);
    }
  } else if (ellipsize != PANGO_ELLIPSIZE_NONE) {
    // With a width and an ellipsis every paragraph stays on one line.
    pango_layout_set_width(m_layout, ToPango(m_box.width));
    pango_layout_set_ellipsize(m_layout, ellipsize);
  }
}

void TextLayout::Place() {
  PangoRectangle logical{};
  pango_layout_get_extents(m_layout, nullptr, &logical);
  const float width = FromPango(logical.width);
  const float height = FromPango(logical.height);
  // Pango aligns within its own width when it has one; otherwise the block is placed here.
  // An unbounded side has size 0, so the text is placed around the box edge like GDI+ does
  // around a point.
  const float x =
      pango_layout_get_width(m_layout) >= 0
          ? 0.0f
          : (m_box.width - width) * AlignFactor(m_format.alignment) - FromPango(logical.x);
  // For example, a box height of 50, a text height of 20, centre line alignment and logical.y 0
  // give y = 15. With an unbounded height (0) and far alignment, y = -20, so the text ends at the
  // box's top edge.
  const float y =
      (m_box.height - height) * AlignFactor(m_format.line_alignment) - FromPango(logical.y);
  m_offset = {x, y};
  // The logical rectangle is moved into box coordinates; because logical.x and logical.y were
  // subtracted above, the alignment places its corner rather than the layout origin.
  m_bounds = {x + FromPango(logical.x), y + FromPango(logical.y), width, height};

  const bool clip = !m_format.NoClip();
  float left = -kFar, top = -kFar, right = kFar, bottom = kFar;
  // Sides with no box extent, and every side under kNoClip, stay at plus or minus kFar, so they
  // never cut the text.
  if (clip && m_box.width > 0) left = 0, right = m_box.width;
  if (clip && m_box.height > 0) top = 0, bottom = m_box.height;
  if (m_format.LineLimit() && m_box.height > 0) {
    // Only lines that fit completely are shown.
    float last_whole_bottom = m_offset.y;
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    do {
      PangoRectangle line{};
      pango_layout_iter_get_line_extents(iter, nullptr, &line);
      const float line_bottom = m_offset.y + FromPango(line.y + line.height);
      // Line extents are relative to the layout, so the offset is added, and the 0.01 tolerance
      // keeps a line that exactly fits. With box height 30, offset 0 and 14-pixel lines, bottoms
      // 14 and 28 fit, 42 stops the loop, and the area ends at 28.
      if (line_bottom > m_box.height + 0.01f) break;
      last_whole_bottom = line_bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    bottom = std::min(bottom, last_whole_bottom);
  }
  // max keeps the height at zero when not even the first line fits and the last whole bottom lies
  // above the top.
  m_draw_area = {left, top, right - left, std::max(0.0f, bottom - top)};
}

int TextLayout::LineCount() const { return pango_layout_get_line_count(m_layout); }

bool TextLayout::IsTrimmed() const { return pango_layout_is_ellipsized(m_layout); }

RectF TextLayout::CaretRect(std::size_t byte_index) const {
  std::size_t index = std::min(byte_index, m_text.size());
  // A byte index inside a multi-byte character moves back to that character's first byte; the end
  // of the text stays a valid caret position.
  while (index > 0 && index < m_text.size() &&
         (static_cast<unsigned char>(m_text[index]) & 0xC0) == 0x80) {
    --index;
  }
  PangoRectangle strong{};
  pango_layout_get_cursor_pos(m_layout, static_cast<int>(index), &strong, nullptr);
  return {m_offset.x + FromPango(strong.x), m_offset.y + FromPango(strong.y), 0,
          FromPango(strong.height)};
}

std::size_t TextLayout::IndexAtPoint(PointF point) const {
  int index = 0;
  int trailing = 0;
  pango_layout_xy_to_index(m_layout, ToPango(point.x - m_offset.x), ToPango(point.y - m_offset.y),
                           &index, &trailing);
  // A negative index from Pango is clamped to zero, and any index is clamped to the text length.
  std::size_t position = std::min(static_cast<std::size_t>(std::max(index, 0)), m_text.size());
  // `trailing` counts characters past the hit one (the click was on its right half).
  for (; trailing > 0 && position < m_text.size(); --trailing) {
    // For example, a click on the right half of a three-byte character at byte 6 gives index 6
    // with trailing 1, and the position becomes 9.
    position =
        static_cast<std::size_t>(g_utf8_next_char(m_text.c_str() + position) - m_text.c_str());
  }
  return std::min(position, m_text.size());
}

SizeF MeasureString(std::string_view utf8, const Font& font, float max_width,
                    const StringFormat& format) {
  // A height of 0 leaves the box unbounded vertically, so wrapped text is never ellipsized for
  // lack of height; a max_width of 0 or less keeps each paragraph on one line.
  return LayoutCache::ForThisThread().Get(utf8, font, format, {max_width, 0}).Size();
}

}  // namespace quarn::gfx
