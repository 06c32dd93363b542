/*
 * Keeps the toolkit's process-wide defaults, the font and the arrow cursor, and registers the host
 * and tooltip window classes with them.
 */
#include "ui/toolkit.h"

#include "ui/posted_message_store.h"
#include "ui/tooltip_window.h"

namespace quarn::ui {
namespace {

plat::CursorHandle g_default_cursor = 0;

}  // namespace

bool RegisterHostClass(const HostClassOptions& options) {
  plat::WindowClass window_class;
  window_class.name = options.name;
  window_class.class_style = options.class_style;
  window_class.procedure = options.procedure;
  window_class.cursor = options.cursor != 0 ? options.cursor : DefaultCursor();
  return plat::RegisterWindowClass(window_class);
}

bool StartToolkit() {
  DefaultFont();
  // Loaded before any class is registered, so both classes get the arrow when no cursor is given.
  g_default_cursor = plat::LoadSystemCursor("arrow");
  if (!RegisterHostClass()) return false;
  HostClassOptions tip;
  tip.name = kTooltipClassName;
  // Style 0 leaves out the double-click style the host class has.
  tip.class_style = 0;
  tip.procedure = &TooltipWindow::TipWindowProc;
  return RegisterHostClass(tip);
}

void StopToolkit() { PostedMessageStore::Instance().Clear(); }

const gfx::Font& DefaultFont() {
  static const gfx::Font font;
  return font;
}

plat::CursorHandle DefaultCursor() { return g_default_cursor; }

}  // namespace quarn::ui
