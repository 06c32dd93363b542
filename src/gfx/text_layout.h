#pragma once
// TextLayout: one UTF-8 text laid out with a font and a string format inside a layout box,
// the single source of text geometry: Graphics::DrawString draws through it, MeasureString
// measures through it, and the edit box asks it where the caret of a byte index lies and which
// byte index a point hits. All positions it returns are relative to the box's top-left corner
// and already include the format's alignment, so drawing the layout at the box origin puts
// the text exactly where those positions say.
//
// A box side of 0 or less means "unbounded" in that direction: no wrapping or trimming, and
// the alignment places the text around that edge, as GDI+ does around a point. Byte indexes always fall on character boundaries of the UTF-8 text;
// invalid UTF-8 is laid out with U+FFFD in place of the bad bytes, and a text longer than
// kMaxTextBytes is cut there; indexes then refer to that repaired text (Text() returns it).
//
// Threads: text is laid out with a Pango context that belongs to the calling thread (Pango's
// font maps are per thread). Fonts, TextLayout, DrawString and MeasureString work on any
// thread, but a TextLayout must stay on the thread that made it. The toolkit draws on its UI
// thread only. Copies of a TextLayout share the same immutable layout and are cheap.

#include <cstddef>
#include <string>
#include <string_view>

#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/string_format.h"

typedef struct _PangoLayout PangoLayout;

namespace quarn::gfx {

class TextLayout {
 public:
  static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 24;

  TextLayout(std::string_view utf8, const Font& font, const StringFormat& format, SizeF box);
  ~TextLayout();

  TextLayout(const TextLayout& other);
  TextLayout& operator=(const TextLayout& other);
  TextLayout(TextLayout&& other) noexcept;
  TextLayout& operator=(TextLayout&& other) noexcept;

  const std::string& Text() const { return m_text; }
  SizeF Box() const { return m_box; }
  const StringFormat& Format() const { return m_format; }
  // Where the laid-out text lies inside the box (after alignment and trimming).
  RectF Bounds() const { return m_bounds; }
  SizeF Size() const { return {m_bounds.width, m_bounds.height}; }
  int LineCount() const;
  bool IsTrimmed() const;  // an ellipsis was inserted

  // The caret before the character at byte_index (the end of the text for an index past it):
  // a zero-width rectangle as tall as the line.
  RectF CaretRect(std::size_t byte_index) const;
  // The byte index of the character boundary nearest to the point (for clicks and drags).
  std::size_t IndexAtPoint(PointF point) const;

  // For Graphics: the Pango layout, where its origin sits in the box, and the part of the box
  // that drawing may touch (the box itself, cut to whole lines under kLineLimit; unbounded
  // sides and kNoClip widen it).
  PangoLayout* Layout() const { return m_layout; }
  PointF Offset() const { return m_offset; }
  RectF DrawArea() const { return m_draw_area; }

 private:
  void Configure(const Font& font);
  void Place();

  std::string m_text;
  StringFormat m_format;
  SizeF m_box;
  PangoLayout* m_layout = nullptr;
  PointF m_offset;
  RectF m_bounds;
  RectF m_draw_area;
};

// Width and height of the text laid out without a box, or wrapped within max_width when it is
// positive (like GDI+ MeasureString with a layout width).
SizeF MeasureString(std::string_view utf8, const Font& font, float max_width = 0,
                    const StringFormat& format = {});

}  // namespace quarn::gfx
