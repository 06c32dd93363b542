/*
 * Gives the default answer to messages a window procedure passes on. Close destroys the window,
 * and system commands minimise, maximise or restore it. A press on the caption starts a move drag.
 * Title and cursor requests update the core's window record.
 */
#include "platform/platform.h"
#include "platform/platform_core.h"

namespace plat {

LResult DefaultWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  auto& core = PlatformCore::Instance();
  switch (message) {
    case msg::Close:
      DestroyWindow(window);
      return 0;
    case msg::SysCommand:
      // The low four bits of a system command are masked off, so only the command itself picks the
      // branch.
      switch (wparam & 0xFFF0) {
        case SysCommandMinimize: ShowWindow(window, ShowCommand::Minimize); break;
        case SysCommandMaximize: ShowWindow(window, ShowCommand::Maximize); break;
        case SysCommandRestore: ShowWindow(window, ShowCommand::Restore); break;
        default: break;
      }
      return 0;
    case msg::NcLeftButtonDown:
      if (wparam == HitCaption) BeginMoveDrag(window);
      return 0;
    case msg::SetText: {
      WindowRecord* record = core.Find(window);
      if (!record) return 0;
      const char* text = reinterpret_cast<const char*>(lparam);
      // A null title is stored as an empty string before the native title is updated.
      record->title = text ? text : "";
      core.System()->SetTitleNative(*record);
      return 1;
    }
    case msg::SetCursor: {
      // The class cursor, for a window whose procedure did not choose one.
      const WindowRecord* record = core.Find(window);
      // wparam names the window the cursor is over; the class cursor is set only when that is this
      // window and it has one, and 0 tells the caller nothing was set.
      if (!record || wparam != window || !record->class_cursor) return 0;
      SetCursor(window, record->class_cursor);
      return 1;
    }
    case msg::NcActivate:
    case msg::NcCalcSize:
      return 1;
    default:
      return 0;
  }
}

}  // namespace plat
