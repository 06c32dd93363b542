/*
 * Keeps two bitmaps of one size and a Graphics on each. The background is painted through
 * BeginBackground, and ComposeRect rebuilds any part of the back buffer by copying that part of
 * the background over it and drawing the element tree clipped to it. Resize must succeed first,
 * since painting and composing return early when there are no graphics. Present then copies a
 * rectangle of the back buffer to the window through the platform layer.
 */
#include "ui/host_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/state_transition.h"
#include "ui/toolkit_codes.h"
#include "ui/ui_element.h"

namespace quarn::ui {
namespace {

// Wraps the bitmap's pixel pointer, size and stride for the platform presentation call.
plat::PixelView ViewOf(const gfx::Bitmap& image) {
  return plat::PixelView{image.Data(), image.Width(), image.Height(), image.Stride()};
}

}  // namespace

bool HostCanvas::Resize(int width, int height) {
  // Releasing first drops the old graphics before the bitmaps they were made on are replaced.
  Release();
  m_back = gfx::Bitmap(width, height);
  m_background = gfx::Bitmap(width, height);
  if (m_back.IsEmpty() || m_background.IsEmpty()) {
    // On failure both buffers end empty, so the canvas never holds just one of them.
    Release();
    return false;
  }
  m_back_graphics = std::make_unique<gfx::Graphics>(m_back);
  m_background_graphics = std::make_unique<gfx::Graphics>(m_background);
  return true;
}

void HostCanvas::Release() {
  m_back_graphics.reset();
  m_background_graphics.reset();
  m_back = {};
  m_background = {};
}

gfx::Graphics* HostCanvas::BeginBackground(gfx::Argb base) {
  if (!m_background_graphics) return nullptr;
  m_background.Clear(base);
  return m_background_graphics.get();
}

void HostCanvas::CopyBackground(const plat::Rect& rect) {
  // Both buffers are addressed with the back buffer's stride at 4 bytes per pixel, and the
  // rectangle must lie inside the canvas, which ComposeRect ensures; for left 10 and width 20 each
  // row copies 80 bytes from y * stride + 40.
  const int stride = m_back.Stride();
  const std::uint8_t* source = m_background.Data();
  std::uint8_t* target = m_back.MutableData();
  const std::size_t row_bytes = static_cast<std::size_t>(rect.Width()) * 4;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y) * stride + rect.left * 4;
    std::memcpy(target + offset, source + offset, row_bytes);
  }
  // The rows were written past the bitmap's own API, so it is told its pixels changed.
  m_back.MarkDirty();
}

void HostCanvas::ComposeRect(const plat::Rect& dirty, UiElement* first) {
  if (!m_back_graphics) return;
  // Clamped to the canvas: {-5, -5, 50, 50} on a 40 by 30 canvas becomes {0, 0, 40, 30}, and a
  // rectangle wholly outside is left with no width and returns.
  const plat::Rect rect{std::max(dirty.left, 0), std::max(dirty.top, 0),
                        std::min(dirty.right, Width()), std::min(dirty.bottom, Height())};
  if (rect.Width() <= 0 || rect.Height() <= 0) return;
  CopyBackground(rect);
  const gfx::RectF clip{static_cast<float>(rect.left), static_cast<float>(rect.top),
                        static_cast<float>(rect.Width()), static_cast<float>(rect.Height())};
  gfx::Graphics& graphics = *m_back_graphics;
  graphics.Save();
  graphics.ClipRectangle(clip);
  DrawSiblings(first, clip);
  graphics.Restore();
}

void HostCanvas::DrawSiblings(UiElement* first, const gfx::RectF& dirty) {
  for (UiElement* element = first; element != nullptr; element = element->NextSibling()) {
    // A hidden or untouched element is skipped together with all of its children.
    if (!element->IsVisible() || !element->Rect().Intersects(dirty)) continue;
    DrawElement(*element);
    if (element->FirstChild() != nullptr) {
      // Children are clipped to their parent; the clip returns to the dirty rectangle after.
      m_back_graphics->Save();
      m_back_graphics->ClipRectangle(element->Rect());
      // Children only need repainting where the dirty rectangle and their parent overlap.
      DrawSiblings(element->FirstChild(), dirty.Intersection(element->Rect()));
      m_back_graphics->Restore();
    }
  }
}

// The two questions below go to the class procedure alone: no application handler runs (and
// could change the tree) while the siblings are being walked.
void HostCanvas::DrawElement(UiElement& element) {
  gfx::Graphics& graphics = *m_back_graphics;
  int alpha = element.Alpha();
  // Only an answer of -1 lets the toolkit dim a disabled element, halving its alpha with rounding,
  // so 255 becomes 128.
  if (element.IsDisabled() && element.ClassProcedure(code::DisabledLookQuery, 0, 0) == -1) {
    alpha = static_cast<int>(std::lround(alpha * 0.5));
  }
  const StateTransition& transition = element.Transition();
  if (transition.Active()) {
    TransitionDrawing drawing{&graphics,
                              element.Rect(),
                              {0, 0, element.Rect().width, element.Rect().height},
                              &transition.OldImage(),
                              &transition.NewImage(),
                              transition.Frame(),
                              transition.FrameCount(),
                              alpha};
    // An answer below 1 means the element did not draw the frame itself, so the toolkit's frame
    // drawing runs; either way the plain bitmap is not drawn.
    if (element.ClassProcedure(code::DrawTransition, 0,
                               reinterpret_cast<plat::LParam>(&drawing)) < 1) {
      element.DrawTransitionFrame(graphics, alpha);
    }
    return;
  }
  graphics.DrawImage(element.Bitmap(), element.Rect(), alpha);
}

bool HostCanvas::Present(plat::WindowHandle window, const plat::Rect& rect) const {
  // Without a back buffer nothing is handed to the platform.
  if (m_back.IsEmpty()) return false;
  return plat::PresentImage(window, ViewOf(m_back), rect);
}

bool HostCanvas::PresentImage(plat::WindowHandle window, const gfx::Bitmap& image) {
  if (image.IsEmpty()) return false;
  return plat::PresentImage(window, ViewOf(image), {0, 0, image.Width(), image.Height()});
}

}  // namespace quarn::ui
