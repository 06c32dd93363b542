#pragma once
// plat: the program's small window-system layer.
//
// The toolkit is written against a window system of handles, window procedures and a thread
// message queue, with the numeric message codes its behaviour depends on. This header offers
// exactly that, on two backends: GTK 3 (real X11 windows) and headless (a virtual screen for
// tests, see platform/headless_test_api.h). Pick one with Initialize before anything else.
//
// Threads: every function here belongs to the UI thread (the thread that called Initialize),
// except PostMessage, which any thread may call.
//
// Texts crossing this layer are UTF-8. Pixels are 32-bit premultiplied ARGB in native byte
// order (the layout of a Cairo ARGB32 surface). Coordinates are integer pixels; top-level
// window positions are screen coordinates, message coordinates are client coordinates.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using WindowHandle = std::uintptr_t;  // 0 is "no window"
using CursorHandle = std::uintptr_t;  // 0 is "no cursor of its own"
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProc = LResult (*)(WindowHandle window, unsigned message, WParam wparam,
                               LParam lparam);
using TimerProc = void (*)(WindowHandle window, unsigned message, std::uintptr_t id,
                           std::uint32_t tick_ms);

// Message codes. The values are those the toolkit's behaviour is defined in.
namespace msg {
constexpr unsigned Create = 0x0001;
constexpr unsigned Destroy = 0x0002;
constexpr unsigned Move = 0x0003;
constexpr unsigned Size = 0x0005;          // lparam: width | height << 16
constexpr unsigned Activate = 0x0006;      // wparam: 0 inactive, 1 active
constexpr unsigned SetFocus = 0x0007;      // wparam: window that lost the focus
constexpr unsigned KillFocus = 0x0008;     // wparam: window that gets the focus
constexpr unsigned SetText = 0x000C;       // lparam: const char* (UTF-8); default proc stores it
constexpr unsigned Paint = 0x000F;
constexpr unsigned Close = 0x0010;
constexpr unsigned Quit = 0x0012;          // wparam: exit code
constexpr unsigned ShowWindow = 0x0018;    // wparam: 1 shown, 0 hidden
constexpr unsigned SetCursor = 0x0020;     // wparam: window under the pointer
constexpr unsigned GetMinMaxInfo = 0x0024; // lparam: MinMaxInfo*
constexpr unsigned StyleChanged = 0x007D;  // wparam: StyleKind
constexpr unsigned NcCalcSize = 0x0083;
constexpr unsigned NcActivate = 0x0086;
constexpr unsigned NcLeftButtonDown = 0x00A1;  // wparam: hit code (HitCaption drags)
constexpr unsigned KeyDown = 0x0100;       // wparam: virtual key, lparam: repeat count
                                           // (low 16 bits); bits 32-52 hold the character
                                           // the key typed, for TranslateMessage
constexpr unsigned KeyUp = 0x0101;
constexpr unsigned Char = 0x0102;          // wparam: Unicode code point
constexpr unsigned SysKeyDown = 0x0104;
constexpr unsigned SysKeyUp = 0x0105;
constexpr unsigned SysChar = 0x0106;       // wparam: Unicode code point typed with Alt
constexpr unsigned ImeComposition = 0x010F;  // lparam: ImeResultString; text: GetImeResultText
constexpr unsigned Command = 0x0111;
constexpr unsigned SysCommand = 0x0112;    // wparam: SysCommandMinimize, ...
constexpr unsigned Timer = 0x0113;         // wparam: timer id
constexpr unsigned MouseMove = 0x0200;     // wparam: MouseKey bits, lparam: MakePointParam
constexpr unsigned LeftButtonDown = 0x0201;
constexpr unsigned LeftButtonUp = 0x0202;
constexpr unsigned LeftButtonDoubleClick = 0x0203;
constexpr unsigned RightButtonDown = 0x0204;
constexpr unsigned RightButtonUp = 0x0205;
constexpr unsigned MouseWheel = 0x020A;    // wparam: keys | delta << 16 (120 a notch, signed);
                                           // lparam: screen point
constexpr unsigned DropFiles = 0x0233;     // wparam: drop id for GetDroppedFiles
constexpr unsigned MouseLeave = 0x02A3;
constexpr unsigned User = 0x0400;
}  // namespace msg

// Bits of the wparam of mouse messages.
enum MouseKey : WParam { MouseKeyLeft = 0x1, MouseKeyRight = 0x2, MouseKeyShift = 0x4,
                         MouseKeyControl = 0x8 };

constexpr LParam ImeResultString = 0x800;
constexpr WParam SysCommandMinimize = 0xF020;
constexpr WParam SysCommandMaximize = 0xF030;
constexpr WParam SysCommandRestore = 0xF120;
constexpr WParam HitCaption = 2;

// Virtual key codes (letters and digits are their upper-case ASCII codes).
namespace key {
constexpr unsigned Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11,
                   Alt = 0x12, Escape = 0x1B, Space = 0x20, PageUp = 0x21, PageDown = 0x22,
                   End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                   Insert = 0x2D, Delete = 0x2E, F1 = 0x70,
                   Packet = 0xE7;  // a character typed without a key of its own
}  // namespace key

// Window styles and extended styles (bit sets with their conventional values).
namespace style {
constexpr std::uint32_t Popup = 0x80000000, Child = 0x40000000, Minimize = 0x20000000,
                        Visible = 0x10000000, Maximize = 0x01000000, Border = 0x00800000,
                        DialogFrame = 0x00400000, SysMenu = 0x00080000,
                        ThickFrame = 0x00040000, MinimizeBox = 0x00020000,
                        MaximizeBox = 0x00010000;
}  // namespace style
// ToolWindow or NoActivate windows are popups (menus, drop-downs, tips): placed exactly at
// their screen coordinates and never given the system's keyboard focus (on GTK they are
// override-redirect GTK_WINDOW_POPUP windows). A NoActivate window is not activated by
// clicks or by showing either.
namespace exstyle {
constexpr std::uint32_t Topmost = 0x00000008, ToolWindow = 0x00000080,
                        Layered = 0x00080000, NoActivate = 0x08000000;
}  // namespace exstyle
enum class StyleKind : WParam { Style = 0, ExStyle = 1 };

// Class style bit: the window receives LeftButtonDoubleClick for a double click (without it,
// the second click is a plain LeftButtonDown).
constexpr std::uint32_t ClassDoubleClicks = 0x0008;

enum class ShowCommand { Hide, ShowNormal, ShowNoActivate, Minimize, Maximize, Restore };

struct Point { int x = 0; int y = 0; };
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};
struct MinMaxInfo { Point max_size, max_position, min_track_size, max_track_size; };

// Packs and unpacks client coordinates as the mouse messages carry them: signed 16-bit x in
// the low word, y in the high word.
constexpr LParam MakePointParam(int x, int y) {
  return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}
constexpr int PointParamX(LParam lparam) { return static_cast<std::int16_t>(lparam & 0xFFFF); }
constexpr int PointParamY(LParam lparam) {
  return static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
}

struct Message {
  WindowHandle window = 0;
  unsigned message = 0;
  WParam wparam = 0;
  LParam lparam = 0;
  std::uint32_t time_ms = 0;
};

// --- start-up ---------------------------------------------------------------------------
enum class Backend { Gtk, Headless };
// Chooses the backend from QUARN_BACKEND ("headless" or "gtk"; default gtk).
Backend BackendFromEnvironment();
// Starts the layer on the calling thread, which becomes the UI thread. False when the
// backend cannot start (no display for GTK).
bool Initialize(Backend backend);
// Destroys every remaining window and drops the queue; Initialize may be called again.
void Shutdown();
Backend CurrentBackend();

// --- classes and windows ----------------------------------------------------------------
struct WindowClass {
  std::string name;
  std::uint32_t class_style = 0;
  WindowProc procedure = nullptr;  // nullptr: DefaultWindowProc
  CursorHandle cursor = 0;
};
bool RegisterWindowClass(const WindowClass& window_class);

struct WindowCreation {
  std::string class_name;
  std::string title;  // UTF-8
  std::uint32_t style = style::Popup;
  std::uint32_t ex_style = 0;
  Rect rect;          // screen coordinates; for Child windows, parent client coordinates
  WindowHandle parent = 0;  // owner of a top-level window, or parent of a Child window
};
// Child windows are areas of their top-level window: they have no native window of their
// own (mouse and keyboard input arrive at the top-level), but can hold a web view
// (platform/web_view.h).
// Sends Create (lparam: const WindowCreation*) before returning. 0 on failure.
WindowHandle CreateWindow(const WindowCreation& creation);
// Sends Destroy, then forgets the window and its timers, properties and children.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// True when the window exists (not its previous visibility). Showing activates the window
// unless ShowNoActivate or NoActivate; hiding or minimising the active window hands
// activation back to its owner.
bool ShowWindow(WindowHandle window, ShowCommand command);
bool IsWindowVisible(WindowHandle window);
bool IsMinimized(WindowHandle window);
bool IsMaximized(WindowHandle window);
// Moves and sizes a window; sends Move and, when the size changed, Size.
bool MoveWindow(WindowHandle window, const Rect& rect);
Rect GetWindowRect(WindowHandle window);  // screen coordinates
Rect GetClientRect(WindowHandle window);  // {0, 0, width, height}
Point ClientToScreen(WindowHandle window, Point point);
Point ScreenToClient(WindowHandle window, Point point);
WindowHandle GetParent(WindowHandle window);
bool SetTopmost(WindowHandle window, bool topmost);
bool SetWindowText(WindowHandle window, std::string_view utf8);  // sends SetText
std::string GetWindowText(WindowHandle window);
std::uint32_t GetStyle(WindowHandle window, StyleKind kind);
// Stores a style set and sends StyleChanged (wparam: kind) when it changed.
void SetStyle(WindowHandle window, StyleKind kind, std::uint32_t value);

// Replaces the window's procedure and returns the previous one, for chaining with
// CallWindowProc. Subclassing stacks: the newest procedure sees every message first.
WindowProc SetWindowProc(WindowHandle window, WindowProc procedure);
LResult CallWindowProc(WindowProc previous, WindowHandle window, unsigned message, WParam wparam,
                       LParam lparam);
// The default behaviour: Close destroys the window, SysCommand minimises/maximises/restores,
// NcLeftButtonDown on HitCaption starts dragging the window with the pointer, SetText stores
// the title, NcActivate and NcCalcSize return 1, everything else returns 0.
LResult DefaultWindowProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

// Named values per window.
void SetProp(WindowHandle window, std::string_view name, std::uintptr_t value);
std::uintptr_t GetProp(WindowHandle window, std::string_view name);  // 0 when absent
std::uintptr_t RemoveProp(WindowHandle window, std::string_view name);

// --- message queue ----------------------------------------------------------------------
// Waits for the next message of the UI thread's queue (running the backend's event loop
// meanwhile, so nested loops work). False when it took Quit.
bool GetMessage(Message& message);
// Takes (remove = true) or looks at the next message without waiting.
bool PeekMessage(Message& message, bool remove);
// Adds a Char (or SysChar) message for a KeyDown (SysKeyDown) that types a character.
bool TranslateMessage(const Message& message);
// Calls the window's procedure (or the timer's procedure); returns its result.
LResult DispatchMessage(const Message& message);
// Any thread. Window 0 makes a thread message that GetMessage returns with window 0.
bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
// UI thread: calls the window's procedure at once. 0 for a window that does not exist.
LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
void PostQuitMessage(int exit_code);
// Blocks until a message is queued (or a timer is due).
void WaitMessage();
// Milliseconds since the layer started (the time stamp of messages).
std::uint32_t TickCount();

// --- timers -----------------------------------------------------------------------------
// Periodic timer of the window with this id (a second call with the same window and id
// restarts it). It arrives as a Timer message, or as a call of `procedure` when given.
// Ticks are low priority: a due timer yields its message only when no posted message or
// input is waiting, and missed periods do not pile up (at most one tick per timer pending).
// Timers die with their window.
bool SetTimer(WindowHandle window, std::uintptr_t id, unsigned period_ms,
              TimerProc procedure = nullptr);
bool KillTimer(WindowHandle window, std::uintptr_t id);

// --- input state ------------------------------------------------------------------------
// Mouse capture: while set, every mouse message goes to this window.
WindowHandle SetCapture(WindowHandle window);  // returns the previous holder
bool ReleaseCapture();
WindowHandle GetCapture();
// Keyboard focus among our windows: sends KillFocus to the old, SetFocus to the new.
WindowHandle SetFocus(WindowHandle window);
WindowHandle GetFocus();
// Activation: sends NcActivate (0) and Activate (0, lparam: new) to the old active window,
// NcActivate (1) and Activate (1, lparam: old) to the new, then moves the keyboard focus into
// the new window when it is elsewhere. A click activates the clicked top-level window.
WindowHandle SetActiveWindow(WindowHandle window);
WindowHandle GetActiveWindow();
bool SetForegroundWindow(WindowHandle window);
// Arms one MouseLeave message for when the pointer leaves the window's client area.
bool TrackMouseLeave(WindowHandle window);
// Whether a key (key:: codes, MouseKey buttons as key codes 1 and 2) is down now.
bool IsKeyDown(unsigned virtual_key);
Point GetCursorPos();  // screen coordinates
// Starts moving the window with the pointer (a press on a caption).
void BeginMoveDrag(WindowHandle window);

// --- presentation ---------------------------------------------------------------------
struct PixelView {
  const std::uint8_t* data = nullptr;  // premultiplied ARGB32
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
};
// Copies `dirty` (client coordinates) of `image` (the whole client area's image) to the
// window's presented image and shows it. The layer keeps the presented image, so the window
// repaints itself when uncovered without asking the toolkit.
bool PresentImage(WindowHandle window, const PixelView& image, const Rect& dirty);
// Whole-window constant opacity (0..255) applied on top of the presented image's own alpha.
bool SetWindowOpacity(WindowHandle window, int alpha);
int GetWindowOpacity(WindowHandle window);
// Rounded window shape (corner ellipse width/height); 0 removes the shape.
bool SetWindowRoundShape(WindowHandle window, int corner);

// --- cursors ----------------------------------------------------------------------------
// System cursors by name: "arrow", "hand", "ibeam", "wait", "cross", "size-we", "size-ns",
// "size-nwse", "size-nesw", "size-all", "no". Unknown names give the arrow.
CursorHandle LoadSystemCursor(std::string_view name);
// Shows `cursor` while the pointer is over the window (answer to SetCursor).
void SetCursor(WindowHandle window, CursorHandle cursor);

// --- screen and system services -----------------------------------------------------------
Rect GetScreenRect();
Rect GetWorkArea();  // the screen less panels and docks
bool SetClipboardText(std::string_view utf8);
std::string GetClipboardText();
// Opens an http, https or magnet address with the system's handler. Any other scheme is
// refused (false) and nothing is started.
bool OpenUrl(std::string_view url);
void Beep();
// The text that the input method committed, for the ImeComposition message being handled.
std::string GetImeResultText(WindowHandle window);
// Tells the input method where the caret is (client coordinates), for its candidate window.
void SetImeCaretRect(WindowHandle window, const Rect& caret);
// Files dropped on a window that accepts them arrive as DropFiles; read them here.
void DragAcceptFiles(WindowHandle window, bool accept);
std::vector<std::string> GetDroppedFiles(WParam drop_id);

}  // namespace plat
