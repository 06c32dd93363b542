#pragma once
// Font: a face name (UTF-8), a size in pixels and GDI+ style bits (1 bold, 2 italic,
// 4 underline, 8 strikeout). The program's Windows faces ("宋体", "微软雅黑", "黑体", "新宋体")
// and any face that is not installed resolve to the CJK family list
// "Noto Sans CJK SC, WenQuanYi Micro Hei, sans-serif", so Latin and Chinese letters of one text
// come from the same font; an installed face is used first with that list behind it.
// A size that is not positive (or not a number) becomes the default 12 pixels.
//
// Fonts are small values: copying is cheap. Metrics (Height, Ascent) are computed on first use
// with the calling thread's text context (see text_layout.h for the thread rules); because of
// that lazy fill one Font object must not be used by two threads at once — give each its copy.

#include <pango/pango.h>

#include <string>
#include <string_view>

namespace quarn::gfx {

enum FontStyle : int {
  kFontRegular = 0,
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeout = 8,
};

class Font {
 public:
  static constexpr const char* kDefaultFace = "宋体";
  static constexpr float kDefaultPixelSize = 12.0f;
  // The family list that every unknown or Windows face resolves to.
  static constexpr const char* kCjkFamilies = "Noto Sans CJK SC, WenQuanYi Micro Hei, sans-serif";

  // The toolkit's default font: "宋体" at 12 pixels, regular.
  Font();
  Font(std::string_view face_utf8, float pixel_size, int style = kFontRegular);
  ~Font();

  Font(const Font& other);
  Font& operator=(const Font& other);
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;

  const std::string& Face() const { return m_face; }  // as given
  float PixelSize() const { return m_pixel_size; }
  int Style() const { return m_style; }
  bool IsUnderline() const { return (m_style & kFontUnderline) != 0; }
  bool IsStrikeout() const { return (m_style & kFontStrikeout) != 0; }

  // Line height in pixels (ascent + descent of the resolved font), like GDI+ GetHeight.
  float Height() const;
  float Ascent() const;

  // The resolved Pango description (families, absolute size, weight, slant).
  const PangoFontDescription* Description() const { return m_description; }
  // A text that identifies face, size and style, for caches.
  const std::string& Key() const { return m_key; }

 private:
  void LoadMetrics() const;

  std::string m_face;
  float m_pixel_size = kDefaultPixelSize;
  int m_style = kFontRegular;
  PangoFontDescription* m_description = nullptr;
  std::string m_key;
  mutable float m_height = -1.0f;
  mutable float m_ascent = 0.0f;
};

}  // namespace quarn::gfx
