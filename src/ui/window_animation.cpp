/*
 * Animates a window's opening or closing by repainting a captured image of it. Each step draws the
 * image into a same-sized frame bitmap, scaled about its centre and shifted, then sets the window
 * opacity and presents the frame. Between steps Pause runs the message queue, and every loop
 * returns as soon as a pause reports that the animation must stop.
 */
#include "ui/window_animation.h"

#include <algorithm>
#include <utility>

#include "gfx/graphics.h"
#include "ui/host_canvas.h"
#include "ui/message_pause.h"

namespace quarn::ui {

WindowAnimation::WindowAnimation(plat::WindowHandle window, gfx::Bitmap image)
    : m_window(window), m_image(std::move(image)), m_frame(m_image.Width(), m_image.Height()) {}

void WindowAnimation::PresentFrame(float scale, float dx, float dy, int opacity) {
  if (m_frame.IsEmpty()) return;
  const float width = static_cast<float>(m_image.Width());
  const float height = static_cast<float>(m_image.Height());
  gfx::Graphics graphics(m_frame);
  graphics.Clear();
  const float scaled_width = width * scale;
  const float scaled_height = height * scale;
  // Centred placement: for a 200-pixel-wide image at scale 0.5, the 100-pixel copy starts at x =
  // (200 - 100) / 2 + dx = 50 + dx.
  graphics.DrawImage(m_image,
                     gfx::RectF{(width - scaled_width) / 2 + dx, (height - scaled_height) / 2 + dy,
                                scaled_width, scaled_height});
  plat::SetWindowOpacity(m_window, std::clamp(opacity, 0, 255));
  HostCanvas::PresentImage(m_window, m_frame);
}

bool WindowAnimation::Pause(unsigned milliseconds) {
  return PauseWithMessages(m_window, milliseconds) && plat::IsWindow(m_window);
}

void WindowAnimation::PlayOpening(int effect, int duration_ms) {
  // One step per 20 ms, kept within 1 to 50, and the pause spreads the whole duration over the
  // steps. 300 ms gives 15 steps of 20 ms, 2000 ms gives 50 steps of 40 ms, and 10 ms gives one
  // step of 10 ms. A negative duration gives one step with no pause.
  const int steps = std::clamp(duration_ms / 20, 1, 50);
  const unsigned pause = static_cast<unsigned>(std::max(duration_ms, 0) / steps);
  const float height = static_cast<float>(m_image.Height());
  for (int step = 1; step <= steps; ++step) {
    // The last step has done = 1 and left = 0, so every opening effect ends with the image in
    // place, unscaled, at opacity 255.
    const float done = static_cast<float>(step) / static_cast<float>(steps);
    const float left = 1.0f - done;
    const int opacity = static_cast<int>(255 * done);
    switch (effect) {
      case 1: PresentFrame(1, 0, 0, opacity); break;
      case 3: PresentFrame(1, 0, -height * left, 255); break;
      case 4: PresentFrame(1, 0, height * left, 255); break;
      case 7: PresentFrame(std::max(done, 0.05f), 0, 0, 255); break;
      default: PresentFrame(1, 0, -20 * left, opacity); break;
    }
    if (!Pause(pause)) return;
  }
}

void WindowAnimation::PlayClosing(int effect) {
  const float width = static_cast<float>(m_image.Width());
  const float height = static_cast<float>(m_image.Height());
  switch (effect) {
    case 1:
      for (int step = 1; step <= kCloseFadeSteps; ++step) {
        // After the last of the 15 steps the opacity is 255 - 17 * 15 = 0.
        PresentFrame(1, 0, 0, 255 - kCloseFadeStep * step);
        if (!Pause(10)) return;
      }
      return;
    case 2:
      for (int step = 1; step <= kShrinkSteps; ++step) {
        PresentFrame(1.0f - static_cast<float>(step) / kShrinkSteps, 0, 0, 255);
        if (!Pause(10)) return;
      }
      return;
    case 3:
    case 4:
    case 7:
      for (int step = 1; step <= kCloseFadeSteps; ++step) {
        const float done = static_cast<float>(step) / kCloseFadeSteps;
        const float dx = effect == 7 ? width * done : 0;
        const float dy = effect == 3 ? -height * done : effect == 4 ? height * done : 0;
        PresentFrame(1, dx, dy, 255);
        if (!Pause(10)) return;
      }
      return;
    default:
      for (int step = 1; step <= kCloseFadeSteps; ++step) {
        PresentFrame(1, 0, 2.0f * step, 255 - kCloseFadeStep * step);
        if (!Pause(8)) return;
      }
      return;
  }
}

}  // namespace quarn::ui
