#pragma once
// HostCanvas: the two images of a host window and the composition between them. The
// background buffer holds the window's background without elements; the back buffer is the
// window's picture: a dirty rectangle is restored from the background and the elements that
// touch it are drawn over it, then the rectangle goes to the window.

#include <memory>

#include "gfx/bitmap.h"
#include "gfx/geometry.h"
#include "gfx/graphics.h"
#include "platform/platform.h"

namespace quarn::ui {

class UiElement;

class HostCanvas {
 public:
  // (Re)creates both buffers at the size; false when the size is empty or too large.
  bool Resize(int width, int height);
  void Release();
  int Width() const { return m_back.Width(); }
  int Height() const { return m_back.Height(); }
  bool IsEmpty() const { return m_back.IsEmpty(); }

  // Graphics on the background buffer, for painting the background; the buffer starts as
  // `base` (opaque black for a window that cannot show per-pixel alpha).
  gfx::Graphics* BeginBackground(gfx::Argb base);

  // Restores the rectangle from the background and draws the element siblings starting at
  // `first` (and their children) that touch it.
  void ComposeRect(const plat::Rect& dirty, UiElement* first);
  void ComposeAll(UiElement* first) { ComposeRect({0, 0, Width(), Height()}, first); }

  // Copies the rectangle of the back buffer to the window.
  bool Present(plat::WindowHandle window, const plat::Rect& rect) const;
  bool PresentAll(plat::WindowHandle window) const {
    return Present(window, {0, 0, Width(), Height()});
  }
  // Presents another image of the window's size (an animation frame).
  static bool PresentImage(plat::WindowHandle window, const gfx::Bitmap& image);

  const gfx::Bitmap& BackBuffer() const { return m_back; }
  const gfx::Bitmap& Background() const { return m_background; }

 private:
  void CopyBackground(const plat::Rect& rect);
  void DrawSiblings(UiElement* first, const gfx::RectF& dirty);
  void DrawElement(UiElement& element);

  gfx::Bitmap m_back;
  gfx::Bitmap m_background;
  std::unique_ptr<gfx::Graphics> m_back_graphics;
  std::unique_ptr<gfx::Graphics> m_background_graphics;
};

}  // namespace quarn::ui
