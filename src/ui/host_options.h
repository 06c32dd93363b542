#pragma once
// The options of UiHost::Attach, each with the default it has when not given.

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/color.h"
#include "platform/platform.h"

namespace quarn::ui {

// Host style flags.
namespace host_style {
constexpr std::uint32_t HasCaption = 2;
constexpr std::uint32_t CanMaximize = 8;
constexpr std::uint32_t CanMinimize = 16;
constexpr std::uint32_t Standard = 1024;  // asks for the caption and the system buttons
constexpr std::uint32_t Always = 512;
}  // namespace host_style

// A rectangle record: left and top are the smallest client size the user may size the
// window to, width and height the largest (0: no limit).
struct SizeLimits {
  int min_width = 0;
  int min_height = 0;
  int max_width = 0;
  int max_height = 0;
};

struct HostOptions {
  std::string background_image;             // encoded image bytes, drawn over the whole window
  std::optional<gfx::Argb> background_color;
  std::optional<std::uint32_t> style_flags;  // not given: as host_style::Standard
  int layered = -1;          // -1: plain copy presentation; else per-pixel alpha, rounded shape
  int frame_option = 0;      // kept for windows that inherit this host's look
  int corner = 7;            // rounded corner size of a layered window
  int option_after_corner = 1;
  std::optional<bool> resizable;  // not given: whether the window has a thick frame
  bool drag_anywhere = true;      // a press on no capturing element drags the window
  int option_after_drag = 1;
  bool rounded_corners = false;   // the rounded shape is applied when shown with effect 0
  bool second_switch = false;     // kept for windows that inherit this host's look
  SizeLimits size_limits;
  plat::WindowHandle owner = 0;
};

}  // namespace quarn::ui
