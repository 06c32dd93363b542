/*
 * Drives the headless backend from tests: input helpers build raw events in screen coordinates and
 * queue them on the active headless system, and PumpMessages then delivers whatever the queue
 * holds. AdvanceTime switches to the virtual clock and walks it from one due timer to the next,
 * pumping after each step, so timer messages fire in order without real waiting. The inspection
 * calls read back what windows presented (pixels, PNG frames, present counts, cursors) and what
 * the backend recorded (opened URLs, beeps, web navigations). Every call does nothing, or returns
 * an empty or zero result, when the headless backend is not the current one.
 */
#include "platform/headless_test_api.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/headless/headless_window_system.h"
#include "platform/key_translation.h"
#include "platform/platform_core.h"
#include "platform/web_view_table.h"

namespace plat::headless {
namespace {

using RawEvent = HeadlessWindowSystem::RawEvent;

// Enough for any real burst; stops a procedure that posts itself a message forever.
constexpr int kPumpLimit = 1'000'000;

// Events are silently dropped when no headless system is active.
void Inject(RawEvent event) {
  if (HeadlessWindowSystem* system = HeadlessWindowSystem::Active())
    system->Inject(std::move(event));
}

void InjectPointer(RawEvent::Kind kind, WindowHandle window, int x, int y,
                   InputRouter::Button button = InputRouter::Button::Left, int delta = 0) {
  RawEvent event;
  event.kind = kind;
  event.window = window;
  // Stored in screen coordinates; Route converts back to the target window's client area when
  // delivering, so a window moved in between gets the pointer at the same screen spot.
  event.screen = ClientToScreen(window, {x, y});
  event.button = button;
  event.delta = delta;
  Inject(std::move(event));
}

void InjectKey(RawEvent::Kind kind, unsigned virtual_key, std::uint32_t typed = 0) {
  RawEvent event;
  event.kind = kind;
  event.virtual_key = virtual_key;
  event.typed = typed;
  Inject(std::move(event));
}

// Decodes UTF-8; a byte that does not start a valid sequence becomes U+FFFD.
std::vector<std::uint32_t> CodePoints(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t index = 0; index < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[index]);
    // The lead byte decides the sequence length: below 0x80 is one byte, 110xxxxx two, 1110xxxx
    // three, 11110xxx four, and anything else (a stray continuation byte, for one) is length 0 and
    // invalid.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                     : (lead >> 3) == 0x1E ? 4 : 0;
    // Keeps the lead byte's payload bits; for a 2-byte lead 0x7F >> 2 is 0x1F. Example "é" = C3
    // A9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = length > 0 && index + length <= utf8.size();
    for (int follow = 1; valid && follow < length; ++follow) {
      const auto byte = static_cast<unsigned char>(utf8[index + follow]);
      valid = (byte & 0xC0) == 0x80;
      point = (point << 6) | (byte & 0x3F);
    }
    points.push_back(valid ? point : 0xFFFD);
    // On failure only one byte is skipped, so decoding resumes at the next byte and a truncated
    // sequence yields one U+FFFD per bad lead.
    index += valid ? length : 1;
  }
  return points;
}

const WindowRecord* PresentedWindow(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  // Windows with no presented image (width 0) count as not found, so the pixel readers never index
  // an empty buffer.
  return record && record->image_width > 0 ? record : nullptr;
}

}  // namespace

int PumpMessages() {
  int delivered = 0;
  Message message;
  while (delivered < kPumpLimit && PeekMessage(message, false)) {
    // A Quit message stays queued, so the test's own loop can see it and stop.
    if (message.message == msg::Quit) break;  // left for the loop that owns it
    // The message is removed only after the peek has shown it is not Quit.
    PeekMessage(message, true);
    TranslateMessage(message);
    DispatchMessage(message);
    ++delivered;
  }
  return delivered;
}

void UseVirtualClock() {
  if (HeadlessWindowSystem* system = HeadlessWindowSystem::Active()) system->UseVirtualClock();
}

void AdvanceTime(unsigned ms) {
  HeadlessWindowSystem* system = HeadlessWindowSystem::Active();
  if (!system) return;
  // Any call switches to the virtual clock for the rest of the run.
  system->UseVirtualClock();
  auto& core = PlatformCore::Instance();
  const std::uint32_t target = system->Now() + ms;
  // Signed, so that a timer procedure that advanced the clock itself ends the walk.
  auto remaining = [&] { return static_cast<std::int32_t>(target - system->Now()); };
  // Messages already queued are delivered before the clock moves.
  PumpMessages();
  for (;;) {
    const auto next = core.Timers().TimeToNext(system->Now());
    // Stops when no timer is pending, the target has been passed, or the next timer falls due
    // after the target. Example with 100 ms and a 30 ms repeating timer: steps of 30, 30 and 30,
    // then 30 > 10 left, so the loop ends.
    if (!next || remaining() < 0 || static_cast<std::int64_t>(*next) > remaining()) break;
    // At least 1 ms, so a timer reported as due now still moves the clock and the walk keeps
    // progressing.
    system->AdvanceClock(std::max<std::uint32_t>(*next, 1));
    PumpMessages();
  }
  // The rest of the span, 10 ms in the example above, is added once no timer falls due inside it.
  if (remaining() > 0) system->AdvanceClock(static_cast<std::uint32_t>(remaining()));
  PumpMessages();
}

int WaitCount() {
  const HeadlessWindowSystem* system = HeadlessWindowSystem::Active();
  return system ? system->WaitCount() : 0;
}

void MouseMove(WindowHandle window, int x, int y) {
  InjectPointer(RawEvent::Kind::Move, window, x, y);
}

void MouseDown(WindowHandle window, int x, int y, bool right) {
  // The move comes first, so the router sees the pointer at the press point before the press.
  MouseMove(window, x, y);
  InjectPointer(RawEvent::Kind::Press, window, x, y,
                right ? InputRouter::Button::Right : InputRouter::Button::Left);
}

void MouseUp(WindowHandle window, int x, int y, bool right) {
  InjectPointer(RawEvent::Kind::Release, window, x, y,
                right ? InputRouter::Button::Right : InputRouter::Button::Left);
}

void Click(WindowHandle window, int x, int y) {
  MouseDown(window, x, y);
  MouseUp(window, x, y);
}

void DoubleClick(WindowHandle window, int x, int y) {
  Click(window, x, y);
  // The second press has no move before it, so both clicks land at one point with nothing in
  // between.
  InjectPointer(RawEvent::Kind::Press, window, x, y);
  MouseUp(window, x, y);
}

void Wheel(WindowHandle window, int x, int y, int delta) {
  MouseMove(window, x, y);
  InjectPointer(RawEvent::Kind::Wheel, window, x, y, InputRouter::Button::Left, delta);
}

void MouseLeaveAll() {
  RawEvent event;
  event.kind = RawEvent::Kind::LeaveAll;
  Inject(std::move(event));
}

void KeyDown(unsigned virtual_key) { InjectKey(RawEvent::Kind::KeyDown, virtual_key); }

void KeyUp(unsigned virtual_key) { InjectKey(RawEvent::Kind::KeyUp, virtual_key); }

void KeyPress(unsigned virtual_key, bool shift, bool control) {
  // Modifiers go down before the key and come up in reverse order, so the key is seen with them
  // held.
  if (shift) KeyDown(key::Shift);
  if (control) KeyDown(key::Control);
  KeyDown(virtual_key);
  KeyUp(virtual_key);
  if (control) KeyUp(key::Control);
  if (shift) KeyUp(key::Shift);
}

void TypeText(const std::string& utf8) {
  for (const std::uint32_t point : CodePoints(utf8)) {
    const KeyStroke stroke = KeyStrokeForCharacter(point);
    // Only the key-down carries the typed character; the key-up carries just the virtual key.
    InjectKey(RawEvent::Kind::KeyDown, stroke.virtual_key, point);
    InjectKey(RawEvent::Kind::KeyUp, stroke.virtual_key);
  }
}

void CommitImeText(const std::string& utf8) {
  RawEvent event;
  event.kind = RawEvent::Kind::Commit;
  event.text = utf8;
  Inject(std::move(event));
}

void DropFiles(WindowHandle window, const std::vector<std::string>& paths) {
  RawEvent event;
  event.kind = RawEvent::Kind::Drop;
  event.window = window;
  event.paths = paths;
  Inject(std::move(event));
}

std::uint32_t PixelAt(WindowHandle window, int x, int y) {
  const WindowRecord* record = PresentedWindow(window);
  if (!record || x < 0 || y < 0 || x >= record->image_width || y >= record->image_height)
    return 0;
  std::uint32_t pixel = 0;
  // Copied with memcpy so the read works whatever the alignment of the byte buffer.
  std::memcpy(&pixel,
              record->pixels.data() +
                  (static_cast<std::size_t>(y) * record->image_width + x) * 4,
              sizeof pixel);
  const std::uint32_t alpha = pixel >> 24;
  // Fully transparent pixels, like out-of-range coordinates, read as 0.
  if (alpha == 0) return 0;
  auto channel = [&](int shift) {
    // Undoes premultiplied alpha with rounding, capped at 255: alpha 128 and stored 64 give (64 *
    // 255 + 64) / 128 = 128.
    return std::min<std::uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + alpha / 2) / alpha);
  };
  return (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

int PresentCount(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->present_count : 0;
}

CursorHandle CursorOf(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->cursor : 0;
}

bool SaveFrame(WindowHandle window, const std::string& png_path) {
  const WindowRecord* record = PresentedWindow(window);
  if (!record) return false;
  cairo_surface_t* frame =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, record->image_width, record->image_height);
  // Wraps the window's pixels in place, with a stride of width * 4, rather than copying them.
  cairo_surface_t* source = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(record->pixels.data()), CAIRO_FORMAT_ARGB32,
      record->image_width, record->image_height, record->image_width * 4);
  cairo_t* cairo = cairo_create(frame);
  cairo_set_source_surface(cairo, source, 0, 0);
  cairo_paint_with_alpha(cairo, record->opacity / 255.0);
  cairo_destroy(cairo);
  const bool written = cairo_surface_write_to_png(frame, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(source);
  cairo_surface_destroy(frame);
  return written;
}

std::vector<std::string> OpenedUrls() {
  const HeadlessWindowSystem* system = HeadlessWindowSystem::Active();
  return system ? system->OpenedUrls() : std::vector<std::string>{};
}

int BeepCount() {
  const HeadlessWindowSystem* system = HeadlessWindowSystem::Active();
  return system ? system->BeepCount() : 0;
}

void SetClipboardFromOutside(const std::string& utf8) {
  if (HeadlessWindowSystem* system = HeadlessWindowSystem::Active())
    system->SetClipboardText(utf8);
}

std::vector<std::string> WebNavigations() {
  const HeadlessWindowSystem* system = HeadlessWindowSystem::Active();
  return system ? system->WebNavigations() : std::vector<std::string>{};
}

void CompleteWebLoad(WebViewHandle view, const std::string& title) {
  WebViewTable& table = WebViewTable::Instance();
  // The title is noted before load-finished, so anything reacting to the finished load already
  // sees the new title.
  table.NoteTitle(view, title);
  table.NoteLoadFinished(view);
}

}  // namespace plat::headless
