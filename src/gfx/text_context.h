#pragma once
// The per-thread Pango context that every Font metric and TextLayout of gfx uses, and the
// mapping of the program's face names onto installed font families.
//
// Pango's cairo font maps are per thread, so each thread gets its own context (made on first
// use, freed when the thread ends). The context fixes the font options — grey anti-aliasing,
// slight hinting, whole-pixel glyph metrics — so that measuring and drawing always agree.

#include <pango/pango.h>

#include <string>
#include <string_view>

namespace quarn::gfx {

PangoContext* ThreadTextContext();

// The Pango family list for a face name: installed faces first, then the CJK families.
std::string ResolveFontFamilies(std::string_view face_utf8);

}  // namespace quarn::gfx
