#pragma once
// StateTransition: an element's change of look shown as a cross-fade from the image it had
// to the image it has now, one frame per animation tick.

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/graphics.h"

namespace quarn::ui {

// What an element receives with code 10248 (in lparam) when it may draw a transition frame
// itself; it answers less than 1 to let the toolkit cross-fade.
struct TransitionDrawing {
  gfx::Graphics* graphics = nullptr;
  gfx::RectF destination;
  gfx::RectF source;
  const gfx::Bitmap* old_image = nullptr;
  const gfx::Bitmap* new_image = nullptr;
  int frame = 0;
  int frame_count = 0;
  int alpha = 255;
};

class StateTransition {
 public:
  void Begin(gfx::Bitmap old_image, const gfx::Bitmap& new_image, int frame_count);
  // Advances one frame; true when the last frame has been reached (the images are released).
  bool Step();
  bool Active() const { return m_frame_count > 0; }
  void Release();

  int Frame() const { return m_frame; }
  int FrameCount() const { return m_frame_count; }
  const gfx::Bitmap& OldImage() const { return m_old; }
  const gfx::Bitmap& NewImage() const { return m_new; }

  // Draws the current frame (old fading into new) at `destination` with the element's alpha.
  void DrawFrame(gfx::Graphics& graphics, const gfx::RectF& destination, int alpha);

 private:
  gfx::Bitmap m_old;
  gfx::Bitmap m_new;
  gfx::Bitmap m_frame_image;
  int m_frame = 0;
  int m_frame_count = 0;
};

}  // namespace quarn::ui
