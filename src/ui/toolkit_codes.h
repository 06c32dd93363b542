#pragma once
// The numeric codes of the toolkit: what elements receive (window-message codes reused for
// mouse, keyboard and timer input, plus the toolkit's own notifications) and what the host
// window accepts from elements and other threads.

#include <cstdint>

#include "platform/platform.h"

namespace quarn::ui {

namespace code {
// Element notifications and input.
constexpr unsigned Created = 1;       // bitmap and graphics are ready
constexpr unsigned Destroyed = 2;     // free fonts, formats, images
constexpr unsigned SetText = 12;      // lparam: const std::string* (GBK)
constexpr unsigned GetText = 13;
constexpr unsigned Paint = 15;        // draw yourself completely into your bitmap
constexpr unsigned KeyDown = 256;
constexpr unsigned KeyUp = 257;
constexpr unsigned Char = 258;
constexpr unsigned SysKeyDown = 260;
constexpr unsigned SysKeyUp = 261;
constexpr unsigned SysChar = 262;
constexpr unsigned ImeComposition = 271;
constexpr unsigned Command = 273;
constexpr unsigned Timer = 275;       // wparam: timer id (the element's handle)
constexpr unsigned MouseMove = 512;
constexpr unsigned LeftButtonDown = 513;
constexpr unsigned LeftButtonUp = 514;
constexpr unsigned LeftButtonDoubleClick = 515;  // only ever an event-table code
constexpr unsigned RightButtonDown = 516;
constexpr unsigned RightButtonUp = 517;
constexpr unsigned MouseWheel = 522;
constexpr unsigned Activated = 10240;     // became the active (focused) element; lparam: old
constexpr unsigned Deactivated = 10241;   // lost the focus or the capture; lparam: new
constexpr unsigned MouseEntered = 10242;  // lparam: the element the mouse came from
constexpr unsigned MouseLeft = 10243;     // lparam: the element the mouse went to
constexpr unsigned Clicked = 10244;
constexpr unsigned Hidden = 10246;
constexpr unsigned Shown = 10247;
constexpr unsigned DrawTransition = 10248;  // lparam: TransitionDrawing*; < 1: toolkit draws
constexpr unsigned Uncheck = 10249;         // lparam: the element that became checked
constexpr unsigned CaptureQuery = 10250;    // anything but -1: takes the capture
constexpr unsigned DisabledLookQuery = 10254;  // anything but -1: draws its own disabled look
constexpr unsigned FocusQuery = 10260;      // 1 yes, 0 no, -1 the host decides
constexpr unsigned AlphaChanged = 10261;    // lparam: new alpha
constexpr unsigned TransitionStarted = 10263;
}  // namespace code

// Messages the host window accepts.
namespace host_msg {
constexpr unsigned Focus = 10240;             // lparam: element to focus (0: none)
constexpr unsigned RegisterAccelerator = 10251;  // wparam: element, lparam: character (0 removes)
constexpr unsigned PresentLayered = 10253;    // present the whole window again
constexpr unsigned ComposeRect = 10256;       // lparam: RectParam; compose and present
constexpr unsigned ElementNotify = 10257;     // wparam: element; lparam 1: repaint its area
constexpr unsigned PostedElementMessage = 10258;  // wparam: element, lparam: posted ticket
constexpr unsigned FlushDirty = 10270;        // compose the collected dirty rectangles
}  // namespace host_msg

// A window rectangle packed into a message parameter (16 bits per side), so the message
// carries values rather than an address.
constexpr plat::LParam RectParam(const plat::Rect& rect) {
  const auto side = [](int value, int shift) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(value)) << shift;
  };
  return static_cast<plat::LParam>(side(rect.left, 0) | side(rect.top, 16) |
                                   side(rect.right, 32) | side(rect.bottom, 48));
}
constexpr plat::Rect RectFromParam(plat::LParam param) {
  const auto side = [param](int shift) {
    return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint64_t>(param) >> shift));
  };
  return {side(0), side(16), side(32), side(48)};
}

// wparam of the second button-down of a double click.
constexpr std::uintptr_t kDoubleClickMarker = 10086;

// Element kinds the toolkit itself looks at.
namespace kind {
constexpr int TextElement = 2;
constexpr int SkippedByTab = 1;
}  // namespace kind

}  // namespace quarn::ui
