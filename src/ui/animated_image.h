#pragma once
// AnimatedImage: the frames of an animated image (GIF) shown by an element. The frame timer
// runs on the host window with the element's handle as id, so the ticks reach the element as
// code 275; the element calls Advance and repaints when it answers true. Each frame stays for
// its own delay (kDefaultFrameMs when the image has none). An image played once is released
// after its last frame.

#include <cstddef>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/image_decoder.h"
#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

class AnimatedImage {
 public:
  static constexpr int kDefaultFrameMs = 100;

  AnimatedImage() = default;
  ~AnimatedImage();
  AnimatedImage(const AnimatedImage&) = delete;
  AnimatedImage& operator=(const AnimatedImage&) = delete;

  // Encoded image bytes; false (and no frames) when they do not decode.
  bool Load(std::string_view bytes);
  std::size_t FrameCount() const { return m_frames.size(); }
  std::size_t CurrentIndex() const { return m_current; }
  // The frame to draw now; empty when there is none.
  const gfx::Bitmap& CurrentFrame() const;

  // Starts the frame timer (only an image of several frames animates).
  void Start(plat::WindowHandle window, ElementHandle element, bool one_pass);
  // The element's timer tick: true when the picture changed.
  bool Advance();
  void Stop();
  bool IsRunning() const { return m_running; }

 private:
  unsigned CurrentDelay() const;

  std::vector<gfx::AnimationFrame> m_frames;
  std::size_t m_current = 0;
  plat::WindowHandle m_window = 0;
  ElementHandle m_element;
  bool m_one_pass = false;
  bool m_running = false;
};

}  // namespace quarn::ui
