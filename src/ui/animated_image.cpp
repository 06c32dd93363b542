/*
 * Holds decoded animation frames and steps through them on a platform timer keyed by the element's
 * handle. Start arms the timer, and each Advance moves one frame and rearms the timer with that
 * frame's delay. Stop kills the timer; Load, Start and the destructor call it first, so no earlier
 * timer keeps running.
 */
#include "ui/animated_image.h"

namespace quarn::ui {

AnimatedImage::~AnimatedImage() { Stop(); }

bool AnimatedImage::Load(std::string_view bytes) {
  Stop();
  m_frames = gfx::DecodeAnimation(bytes);
  m_current = 0;
  return !m_frames.empty();
}

const gfx::Bitmap& AnimatedImage::CurrentFrame() const {
  // A shared empty bitmap keeps the returned reference valid when there is no frame.
  static const gfx::Bitmap empty;
  return m_current < m_frames.size() ? m_frames[m_current].image : empty;
}

unsigned AnimatedImage::CurrentDelay() const {
  const int delay = m_current < m_frames.size() ? m_frames[m_current].delay_ms : 0;
  // A delay of 0 or less falls back to kDefaultFrameMs, so a delay of 0 gives 100 ms.
  return static_cast<unsigned>(delay > 0 ? delay : kDefaultFrameMs);
}

void AnimatedImage::Start(plat::WindowHandle window, ElementHandle element, bool one_pass) {
  Stop();
  // Fewer than two frames, or a null element, leave the image still, and m_running stays false.
  if (m_frames.size() < 2 || !element) return;
  m_window = window;
  m_element = element;
  m_one_pass = one_pass;
  m_current = 0;
  // m_running follows the timer result, so Advance does nothing if the timer could not be set.
  m_running = plat::SetTimer(m_window, m_element.value, CurrentDelay());
}

bool AnimatedImage::Advance() {
  if (!m_running) return false;
  if (m_current + 1 < m_frames.size()) {
    ++m_current;
  } else if (m_one_pass) {
    Stop();
    // After a single pass the frames are released, so CurrentFrame then returns the empty bitmap.
    m_frames.clear();
    m_current = 0;
    return true;
  } else {
    m_current = 0;
  }
  // Rearmed with the new frame's delay, because each frame can last a different time.
  plat::SetTimer(m_window, m_element.value, CurrentDelay());
  return true;
}

void AnimatedImage::Stop() {
  if (m_running) plat::KillTimer(m_window, m_element.value);
  m_running = false;
}

}  // namespace quarn::ui
