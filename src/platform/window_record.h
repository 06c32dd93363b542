#pragma once
// What the layer knows about one window, whatever backend shows it.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct WindowRecord {
  WindowHandle handle = 0;
  std::string class_name;
  std::uint32_t class_style = 0;
  CursorHandle class_cursor = 0;
  WindowProc procedure = nullptr;  // nullptr: DefaultWindowProc
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  Rect rect;          // screen coordinates, or parent client coordinates for Child windows
  Rect restore_rect;  // where Restore puts a maximised window back
  bool visible = false;
  bool minimized = false;
  bool maximized = false;
  bool destroying = false;
  bool accepts_files = false;
  std::string title;  // UTF-8
  std::map<std::string, std::uintptr_t, std::less<>> properties;
  WindowHandle parent = 0;  // owner of a top-level window, parent of a Child window
  int opacity = 255;
  int corner = 0;
  CursorHandle cursor = 0;

  // The presented image: premultiplied ARGB32, rows of image_width * 4 bytes.
  std::vector<std::uint8_t> pixels;
  int image_width = 0;
  int image_height = 0;
  int present_count = 0;

  // Input-method results waiting for their ImeComposition, and the one being handled.
  std::deque<std::string> pending_ime_texts;
  std::string ime_text;

  void* native = nullptr;  // the backend's own object for this window

  bool IsChild() const { return (style & style::Child) != 0; }
};

}  // namespace plat
