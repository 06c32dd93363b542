#pragma once
// The headless backend's side door for tests and screenshots: input injection at client
// coordinates, the presented frames, and what the program asked the system to do.
//
// Injection goes through the same path as real input: the backend queues the messages a
// window system would deliver (MouseMove, LeftButtonDown, ..., SetCursor, MouseLeave when
// armed, KeyDown/KeyUp, Char through TranslateMessage, ImeComposition), honouring capture
// and class double-click styles. Injected messages are queued; call PumpMessages to deliver
// them (tests usually inject and then pump).
//
// The virtual screen is 1280x800 with a work area of {0, 0, 1280, 760}.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/web_view.h"

namespace plat::headless {

// Delivers every queued message and every timer due now; returns how many were delivered.
// Safe to call inside nested loops.
int PumpMessages();
// Advances the virtual clock by `ms`, delivering timers as they fall due (timers in the
// headless backend run on this virtual clock, so fades and carets are testable without
// sleeping). Also pumps messages.
void AdvanceTime(unsigned ms);
// The clock runs in real time until the first AdvanceTime, so the whole program can run
// headless with workers waking GetMessage; this switches to the virtual clock explicitly.
// On the virtual clock a GetMessage that would sleep jumps the clock to the next timer.
void UseVirtualClock();
// How many times the loop went to sleep waiting for work (proves an idle loop sleeps).
int WaitCount();

// Mouse input at client coordinates of `window` (moves the pointer there first).
void MouseMove(WindowHandle window, int x, int y);
void MouseDown(WindowHandle window, int x, int y, bool right = false);
void MouseUp(WindowHandle window, int x, int y, bool right = false);
void Click(WindowHandle window, int x, int y);
// Two clicks in a row: the second press arrives as LeftButtonDoubleClick when the window's
// class asks for double clicks.
void DoubleClick(WindowHandle window, int x, int y);
void Wheel(WindowHandle window, int x, int y, int delta);
// Moves the pointer out of every window (sends the armed MouseLeave).
void MouseLeaveAll();

// Keyboard input to the focused window. KeyPress = KeyDown + KeyUp with the modifiers held.
void KeyDown(unsigned virtual_key);
void KeyUp(unsigned virtual_key);
void KeyPress(unsigned virtual_key, bool shift = false, bool control = false);
// Types a text: each character as KeyDown/Char/KeyUp (Char carries the code point).
void TypeText(const std::string& utf8);
// An input method commit: an ImeComposition message whose result text is `utf8`.
void CommitImeText(const std::string& utf8);
void DropFiles(WindowHandle window, const std::vector<std::string>& paths);

// The window's presented image (the last PresentImage calls), unpremultiplied ARGB.
std::uint32_t PixelAt(WindowHandle window, int x, int y);
int PresentCount(WindowHandle window);  // how many PresentImage calls reached the window
// The cursor the window shows now (SetCursor), 0 when it chose none.
CursorHandle CursorOf(WindowHandle window);
// Writes the presented image (with the window opacity applied) as a PNG file.
bool SaveFrame(WindowHandle window, const std::string& png_path);

// What the program asked of the system.
std::vector<std::string> OpenedUrls();
int BeepCount();
void SetClipboardFromOutside(const std::string& utf8);
// Every address a web view was asked to load, in order.
std::vector<std::string> WebNavigations();
// Plays the end of a web view's page load: the title changes to `title` (TitleChanged,
// when it differs), then LoadFinished.
void CompleteWebLoad(WebViewHandle view, const std::string& title);

}  // namespace plat::headless
