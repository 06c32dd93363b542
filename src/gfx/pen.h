#pragma once
// Pen: how outlines and lines are stroked — colour, width in pixels and dash style.
// Dash lengths are multiples of the width, as GDI+ draws them (dash 3 on 1 off, dot 1 on
// 1 off, and their combinations); line ends are flat.

#include "gfx/color.h"

namespace quarn::gfx {

enum class DashStyle { Solid, Dash, Dot, DashDot, DashDotDot };

struct Pen {
  Argb color = 0xFF000000u;
  float width = 1.0f;
  DashStyle dash = DashStyle::Solid;
};

}  // namespace quarn::gfx
