#pragma once
// DrawTextWithEffect: text drawn with an optional halo behind it, as labels, text buttons,
// list cells and menu items use it. Type 3 is a soft glow, type 4 a sharp one-pixel halo,
// any other type plain text. Without an effect colour, dark text gets a light halo and light
// text a dark one.

#include <optional>
#include <string_view>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/graphics.h"
#include "gfx/string_format.h"

namespace quarn::ui {

inline constexpr int kSoftGlowEffect = 3;
inline constexpr int kSharpHaloEffect = 4;

// The halo colour chosen for a text colour when none is given.
gfx::Argb DefaultEffectColor(gfx::Argb text_color);

// `text` is GBK.
void DrawTextWithEffect(gfx::Graphics& graphics, const gfx::RectF& layout, std::string_view text,
                        const gfx::Font& font, gfx::Argb text_color,
                        const gfx::StringFormat& format, int effect_type,
                        std::optional<gfx::Argb> effect_color = std::nullopt);

}  // namespace quarn::ui
