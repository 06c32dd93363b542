/*
 * Gives each thread one Pango context with fixed font options, and turns a face name into a Pango
 * family list. The context lives in a thread_local holder that releases it when its thread ends.
 * The set of installed family names is built once per process and consulted without regard to
 * ASCII case.
 */
#include "gfx/text_context.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <unordered_set>

#include "gfx/font.h"

namespace quarn::gfx {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // Casting to unsigned char keeps bytes above 0x7F, such as those in UTF-8 sequences, valid
  // arguments for std::tolower.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

class ThreadContextHolder {
 public:
  ThreadContextHolder() {
    PangoFontMap* font_map = pango_cairo_font_map_get_default();
    m_context = pango_font_map_create_context(font_map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    // Fixes the context's language, so font choice and shaping do not follow the process locale.
    pango_context_set_language(m_context, pango_language_from_string("zh-cn"));
  }
  ~ThreadContextHolder() { g_object_unref(m_context); }
  ThreadContextHolder(const ThreadContextHolder&) = delete;
  ThreadContextHolder& operator=(const ThreadContextHolder&) = delete;

  PangoContext* Context() const { return m_context; }

 private:
  PangoContext* m_context = nullptr;
};

// Lower-case names of the installed families, read once for the whole process.
const std::unordered_set<std::string>& InstalledFamilies() {
  static std::unordered_set<std::string> families;
  static std::once_flag once;
  // call_once lets several threads ask at the same time while only the first one fills the set;
  // later calls only read it.
  std::call_once(once, [] {
    PangoFontFamily** list = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
    for (int i = 0; i < count; ++i)
      families.insert(LowerAscii(pango_font_family_get_name(list[i])));
    g_free(list);
    // Generic names are added so that faces such as "sans" or "monospace" count as installed.
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace"})
      families.insert(generic);
  });
  return families;
}

}  // namespace

PangoContext* ThreadTextContext() {
  thread_local ThreadContextHolder holder;
  return holder.Context();
}

std::string ResolveFontFamilies(std::string_view face_utf8) {
  // A comma would split the name into several families: such a face is never installed.
  const bool usable = !face_utf8.empty() && face_utf8.find(',') == std::string_view::npos;
  if (usable && InstalledFamilies().contains(LowerAscii(face_utf8))) {
    // The match ignores case but keeps the caller's spelling: "SANS" gives "SANS, " followed by
    // the CJK families, while an unknown or empty face gives the CJK families alone.
    return std::string(face_utf8) + ", " + Font::kCjkFamilies;
  }
  return Font::kCjkFamilies;
}

}  // namespace quarn::gfx
