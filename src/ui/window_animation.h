#pragma once
// WindowAnimation: the opening and closing effects of a host window, played on a captured
// image of the window. Each step presents a transformed copy of the image (moved, scaled) at
// a window opacity and pauses with the message queue running; the window's own buffers are
// not touched.
//
// Opening (duration spread over the steps): 1 fade in; 3 slide down into place; 4 slide up
// into place; 7 grow from the centre; other values fade while sliding down.
// Closing: 1 fade out in 15 steps of 17, 10 ms apart; 2 shrink towards the centre in 21
// steps; 3 slide up, 4 slide down, 7 slide right, each over 15 steps; other values fade
// while moving down, 15 steps 8 ms apart.

#include "gfx/bitmap.h"
#include "platform/platform.h"

namespace quarn::ui {

class WindowAnimation {
 public:
  // Keeps its own copy of the image: the window's buffers may be rebuilt while it plays.
  WindowAnimation(plat::WindowHandle window, gfx::Bitmap image);

  void PlayOpening(int effect, int duration_ms);
  void PlayClosing(int effect);

  static constexpr int kCloseFadeSteps = 15;
  static constexpr int kCloseFadeStep = 17;
  static constexpr int kShrinkSteps = 21;

 private:
  // Presents the image scaled by `scale` about the centre and moved by (dx, dy).
  void PresentFrame(float scale, float dx, float dy, int opacity);
  // False when the animation must stop (quit message, window gone).
  bool Pause(unsigned milliseconds);

  plat::WindowHandle m_window;
  gfx::Bitmap m_image;
  gfx::Bitmap m_frame;
};

}  // namespace quarn::ui
