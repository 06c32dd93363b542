#pragma once
// Toolkit start-up: the default font and cursor, and the window classes of the toolkit's
// windows. Call StartToolkit once on the UI thread after plat::Initialize.

#include <cstdint>
#include <string>

#include "gfx/font.h"
#include "platform/platform.h"

namespace quarn::ui {

inline constexpr const char* kHostClassName = "Qv_DirectUI";
inline constexpr const char* kTooltipClassName = "Qv_DirectUI_Tip";

// Each member not given keeps its default: the toolkit's class name, double clicks arriving
// as double-click messages, the default window procedure and the toolkit's default cursor.
struct HostClassOptions {
  std::string name = kHostClassName;
  std::uint32_t class_style = plat::ClassDoubleClicks;
  plat::WindowProc procedure = nullptr;
  plat::CursorHandle cursor = 0;
};

bool RegisterHostClass(const HostClassOptions& options = {});

// Creates the default font, loads the arrow as default cursor and registers the toolkit's
// window classes. False when a class cannot be registered.
bool StartToolkit();
// Drops what the toolkit still holds for windows (posted payloads); StartToolkit may follow.
void StopToolkit();

const gfx::Font& DefaultFont();
plat::CursorHandle DefaultCursor();

}  // namespace quarn::ui
