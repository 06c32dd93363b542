// Presentation, cursors, screen, clipboard, browser, input method and dropped files.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/platform_core.h"
#include "platform/url_policy.h"

namespace plat {

// Keeps its own copy of the whole client image in record->pixels, sized to the caller's image.
// Only the dirty rectangle, clipped to the image, is copied in, and only that rectangle is handed
// to the backend.
bool PresentImage(WindowHandle window, const PixelView& image, const Rect& dirty) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  // Each row must hold width*4 bytes. For example, a width of 100 needs a stride of at least 400.
  if (!record || !image.data || image.width <= 0 || image.height <= 0 ||
      image.stride < image.width * 4)
    return false;
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
  // A size change reallocates the stored image zeroed, so areas not yet presented are transparent
  // until a later call fills them.
  if (record->image_width != image.width || record->image_height != image.height) {
    record->image_width = image.width;
    record->image_height = image.height;
    record->pixels.assign(row_bytes * static_cast<std::size_t>(image.height), 0);
  }
  // Example: dirty {-10, 5, 50, 20} on a 40x30 image clips to {0, 5, 40, 20}, which copies 15 rows
  // of 160 bytes each.
  const Rect clipped{std::max(dirty.left, 0), std::max(dirty.top, 0),
                     std::min(dirty.right, image.width), std::min(dirty.bottom, image.height)};
  if (clipped.Width() > 0 && clipped.Height() > 0) {
    const std::size_t span = static_cast<std::size_t>(clipped.Width()) * 4;
    for (int y = clipped.top; y < clipped.bottom; ++y) {
      const std::size_t offset = static_cast<std::size_t>(clipped.left) * 4;
      // Source rows advance by stride, but stored rows advance by row_bytes, because the stored
      // copy has no row padding.
      std::memcpy(record->pixels.data() + static_cast<std::size_t>(y) * row_bytes + offset,
                  image.data + static_cast<std::ptrdiff_t>(y) * image.stride + offset, span);
    }
  }
  // Counts every accepted call, including one whose dirty rectangle clips to nothing and so never
  // reaches the backend.
  ++record->present_count;
  if (clipped.Width() > 0 && clipped.Height() > 0) core.System()->PresentNative(*record, clipped);
  return true;
}

bool SetWindowOpacity(WindowHandle window, int alpha) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return false;
  // Out-of-range values are clamped: 300 is stored as 255 and -5 as 0.
  record->opacity = std::clamp(alpha, 0, 255);
  core.System()->OpacityChanged(*record);
  return true;
}

int GetWindowOpacity(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->opacity : 0;
}

bool SetWindowRoundShape(WindowHandle window, int corner) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  if (!record) return false;
  // A negative corner is stored as 0, which removes the shape.
  record->corner = std::max(corner, 0);
  core.System()->ShapeChanged(*record);
  return true;
}

CursorHandle LoadSystemCursor(std::string_view name) {
  WindowSystem* system = PlatformCore::Instance().System();
  return system ? system->LoadCursor(name) : 0;
}

void SetCursor(WindowHandle window, CursorHandle cursor) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  // Setting the cursor the window already has skips the backend call.
  if (!record || record->cursor == cursor) return;
  record->cursor = cursor;
  core.System()->SetCursorNative(*record, cursor);
}

Rect GetScreenRect() {
  WindowSystem* system = PlatformCore::Instance().System();
  return system ? system->ScreenRect() : Rect{};
}

Rect GetWorkArea() {
  WindowSystem* system = PlatformCore::Instance().System();
  return system ? system->WorkArea() : Rect{};
}

bool SetClipboardText(std::string_view utf8) {
  WindowSystem* system = PlatformCore::Instance().System();
  return system && system->SetClipboardText(std::string(utf8));
}

std::string GetClipboardText() {
  WindowSystem* system = PlatformCore::Instance().System();
  return system ? system->GetClipboardText() : std::string();
}

bool OpenUrl(std::string_view url) {
  WindowSystem* system = PlatformCore::Instance().System();
  // The running-layer check and IsOpenableUrl both come before LaunchUrl, so a refused address or
  // a stopped layer returns false and launches nothing.
  return system && IsOpenableUrl(url) && system->LaunchUrl(std::string(url));
}

void Beep() {
  if (WindowSystem* system = PlatformCore::Instance().System()) system->Beep();
}

std::string GetImeResultText(WindowHandle window) {
  const WindowRecord* record = PlatformCore::Instance().Find(window);
  return record ? record->ime_text : std::string();
}

void SetImeCaretRect(WindowHandle window, const Rect& caret) {
  auto& core = PlatformCore::Instance();
  if (WindowRecord* record = core.Find(window)) core.System()->SetImeCaret(*record, caret);
}

void DragAcceptFiles(WindowHandle window, bool accept) {
  auto& core = PlatformCore::Instance();
  WindowRecord* record = core.Find(window);
  // Only a change of the accept flag reaches the backend.
  if (!record || record->accepts_files == accept) return;
  record->accepts_files = accept;
  core.System()->AcceptFilesNative(*record, accept);
}

// Reading does not call ForgetDrop. The paths stay until ForgetDrop runs or the window is erased,
// so repeated reads return the same list.
std::vector<std::string> GetDroppedFiles(WParam drop_id) {
  return PlatformCore::Instance().DroppedFiles(drop_id);
}

}  // namespace plat
