// Opening and closing animations of host windows, and animated images.

#include <cstdint>
#include <string_view>

#include "gfx/color.h"
#include "ui/animated_image.h"
#include "ui/message_pause.h"
#include "ui_test_fixture.h"

namespace quarn::ui::testing {
namespace {

using plat::headless::PixelAt;
using plat::headless::PresentCount;

// Two 4 x 4 frames, red then blue, 200 ms each, looping.
constexpr unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b,
    0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00,
    0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f,
    0x09, 0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x14, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00,
    0x00, 0x04, 0x00, 0x04, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x04, 0x84,
    0x8f, 0x09, 0x05, 0x00, 0x3b};

// Views the byte table as a string_view without copying. The length comes from sizeof, so every
// byte is included, and substrings of the view give truncated input.
std::string_view GifBytes() {
  return {reinterpret_cast<const char*>(kTwoFrameGif), sizeof(kTwoFrameGif)};
}

class WindowAnimationTest : public ToolkitTest {};

// Each listed effect is run on a layered host window with rounded corners. ShowAnimated must
// return with the window visible, at opacity 255, with the red element composed at (55, 55), with
// the extended style it had before, and with the host no longer painting.
TEST_F(WindowAnimationTest, OpeningEffectsEndShownOpaqueAndComposed) {
  for (const int effect : {0, 1, 3, 4, 7, 9}) {
    HostOptions options = Layered();
    options.rounded_corners = true;
    options.corner = 7;
    const plat::WindowHandle window = MakeHostWindow(options);
    ColorElement element(0xFFFF0000u);
    element.Attach(window, {50, 50, 20, 20});
    // Read before ShowAnimated so the check afterwards can require the extended style to be
    // unchanged.
    const std::uint32_t ex_style = plat::GetStyle(window, plat::StyleKind::ExStyle);
    // Baseline for counting presents. For every effect except 0, the animation must add at least
    // 5.
    const int presents = PresentCount(window);
    HostOf(window).ShowAnimated(effect, 100);
    EXPECT_TRUE(plat::IsWindowVisible(window)) << effect;
    EXPECT_EQ(plat::GetWindowOpacity(window), 255) << effect;
    EXPECT_EQ(PixelAt(window, 55, 55), 0xFFFF0000u) << effect;
    EXPECT_EQ(plat::GetStyle(window, plat::StyleKind::ExStyle), ex_style) << effect;
    EXPECT_FALSE(HostOf(window).IsPainting());
    if (effect != 0) {
      EXPECT_GE(PresentCount(window) - presents, 5) << effect;  // the steps were presented
    }
  }
}

// A 200 ms opening animation on one window must not starve a 20 ms timer on another. 200 / 20
// allows about 10 ticks, and the test asks for at least 5 to reach the element during
// ShowAnimated.
TEST_F(WindowAnimationTest, OpeningAnimationKeepsOtherWindowsTicking) {
  const plat::WindowHandle other = MakeHostWindow();
  ColorElement ticking;
  ticking.Attach(other, {0, 0, 10, 10});
  // The element's handle value is the timer id, and the ticks are expected to arrive at the
  // element as code::Timer.
  plat::SetTimer(other, ticking.GetHandle().value, 20);
  const plat::WindowHandle window = MakeHostWindow();
  HostOf(window).ShowAnimated(1, 200);
  EXPECT_GE(ticking.CountOf(code::Timer), 5);
}

// Globals, because Watchdog is passed as a plain function pointer and cannot capture the test's
// state.
plat::WindowHandle g_watched_window = 0;
bool g_watchdog_fired = false;

// Runs only if the pauses are still going after 2000 ms. It kills its own timer so it fires once,
// and records that it fired so the test fails.
void Watchdog(plat::WindowHandle window, unsigned, std::uintptr_t id, std::uint32_t) {
  plat::KillTimer(window, id);
  g_watchdog_fired = true;
  plat::DestroyWindow(g_watched_window);  // ends any pause still waiting on it
}

// The outer 10 ms pause delivers the posted message, and the hook then runs a 30 ms pause on the
// same window. That inner pause outlasts the outer one. Both must return true before the 2000 ms
// watchdog fires, so the outer pause ends once the inner one returns.
TEST_F(WindowAnimationTest, PauseNestedInAPauseOnTheSameWindowLetsTheOuterOneEnd) {
  constexpr unsigned kNestedPause = plat::msg::User + 1;
  const plat::WindowHandle window = MakeHostWindow();
  bool inner_ended = false;
  HostOf(window).SetMessageHook([&](plat::WindowHandle w, unsigned message, plat::WParam,
                                    plat::LParam) -> plat::LResult {
    // Every message other than the test's own gets -1, the value all the hooks here return for
    // messages they leave alone.
    if (message != kNestedPause) return -1;
    inner_ended = PauseWithMessages(w, 30);
    return 0;
  });
  g_watched_window = window;
  g_watchdog_fired = false;
  const plat::WindowHandle watchdog_window = MakeHostWindow();
  // The watchdog timer sits on a separate window, so its callback can destroy the watched window
  // without ending itself first.
  plat::SetTimer(watchdog_window, 1, 2000, &Watchdog);
  // Posted rather than sent, so the message is only picked up inside the outer pause's loop, which
  // nests the inner pause.
  plat::PostMessage(window, kNestedPause, 0, 0);
  EXPECT_TRUE(PauseWithMessages(window, 10));
  EXPECT_TRUE(inner_ended);
  EXPECT_FALSE(g_watchdog_fired);
  // Stopped here so the callback cannot run after this test and act on its globals.
  plat::KillTimer(watchdog_window, 1);
}

// Per case: the effect, the minimum number of presents before the window is hidden, and whether
// opacity must be 0 at the hide. Sending Close must run the animation, hide the window and destroy
// it before SendMessage returns.
TEST_F(WindowAnimationTest, CloseEffectsPresentTheirStepsHideAndDestroy) {
  struct Case {
    int effect;
    int steps;
    bool fades;
  };
  // For example, effect 2 must present at least 21 steps and the others at least 15. Only effects
  // 1 and 0 are checked for opacity 0.
  for (const Case& c : {Case{1, 15, true}, Case{2, 21, false}, Case{3, 15, false},
                        Case{4, 15, false}, Case{7, 15, false}, Case{0, 15, true}}) {
    const plat::WindowHandle window = MakeHostWindow();
    UiHost& host = HostOf(window);
    host.SetCloseEffect(c.effect);
    // Show and Pump first, so presents from the first display are already in the baseline.
    host.Show();
    Pump();
    const int presents = PresentCount(window);
    int steps_presented = -1;
    int opacity_at_hide = -1;
    bool visible_at_destroy = true;
    host.SetMessageHook([&](plat::WindowHandle w, unsigned message, plat::WParam wparam,
                            plat::LParam) {
      // A ShowWindow message with wparam 0 is the hide, so the presents counted up to this point
      // are the close animation's steps.
      if (message == plat::msg::ShowWindow && wparam == 0) {
        steps_presented = PresentCount(w) - presents;
        opacity_at_hide = plat::GetWindowOpacity(w);
      }
      if (message == plat::msg::Destroy) visible_at_destroy = plat::IsWindowVisible(w);
      return plat::LResult{-1};
    });
    // Everything is checked right after this call, so the close animation, the hide and the
    // destroy must all happen inside it.
    plat::SendMessage(window, plat::msg::Close, 0, 0);
    EXPECT_FALSE(plat::IsWindow(window)) << c.effect;
    EXPECT_FALSE(visible_at_destroy) << c.effect;
    EXPECT_GE(steps_presented, c.steps) << c.effect;
    if (c.fades) {
      EXPECT_EQ(opacity_at_hide, 0) << c.effect;
    }
  }
}

// A 5 ms timer widens the window by 10 on each tick while the close animation runs. Width above
// 200 proves at least one tick was handled during the animation, and the window must still end up
// destroyed.
TEST_F(WindowAnimationTest, WindowResizedWhileTheCloseAnimationRunsIsSafe) {
  const plat::WindowHandle window = MakeHostWindow();
  UiHost& host = HostOf(window);
  host.SetCloseEffect(1);
  host.Show();
  Pump();
  constexpr std::uintptr_t kResizeTimer = 77;
  int width = 200;
  host.SetMessageHook([&](plat::WindowHandle w, unsigned message, plat::WParam wparam,
                          plat::LParam) {
    if (message == plat::msg::Timer && wparam == kResizeTimer) {
      width += 10;
      // The rectangle is given as left, top, right, bottom. The first tick makes width 210, so the
      // right edge is 310.
      plat::MoveWindow(w, {100, 100, 100 + width, 220});
      // Returning 0 marks the resize tick as handled by the hook.
      return plat::LResult{0};
    }
    return plat::LResult{-1};
  });
  plat::SetTimer(window, kResizeTimer, 5);
  plat::SendMessage(window, plat::msg::Close, 0, 0);
  EXPECT_GT(width, 200);
  EXPECT_FALSE(plat::IsWindow(window));
}

// Picture steps its animation on every element timer code and counts the steps that succeeded.
// Start's false argument makes it loop: 200 ms moves to frame 1 (blue), the next 200 ms wraps back
// to frame 0, so there are 2 advances.
TEST_F(WindowAnimationTest, AnimatedImageAdvancesOnTheElementTimerAndLoops) {
  class Picture : public ColorElement {
   public:
    plat::LResult ClassProcedure(unsigned code, plat::WParam wparam,
                                 plat::LParam lparam) override {
      // The animation is advanced before the base class sees the timer code.
      if (code == code::Timer && animation.Advance()) ++advances;
      return ColorElement::ClassProcedure(code, wparam, lparam);
    }
    AnimatedImage animation;
    int advances = 0;
  };
  const plat::WindowHandle window = MakeHostWindow();
  Picture picture;
  picture.Attach(window, {0, 0, 4, 4});
  ASSERT_TRUE(picture.animation.Load(GifBytes()));
  ASSERT_EQ(picture.animation.FrameCount(), 2u);
  EXPECT_EQ(picture.animation.CurrentFrame().GetPixel(1, 1), 0xFFFF0000u);
  picture.animation.Start(window, picture.GetHandle(), false);
  // Simulated time equal to one frame's delay, 200 ms, is expected to trigger exactly one timer
  // step.
  plat::headless::AdvanceTime(200);
  EXPECT_EQ(picture.animation.CurrentIndex(), 1u);
  EXPECT_EQ(picture.animation.CurrentFrame().GetPixel(1, 1), 0xFF0000FFu);
  plat::headless::AdvanceTime(200);
  EXPECT_EQ(picture.animation.CurrentIndex(), 0u);
  EXPECT_EQ(picture.advances, 2);
}

// With true passed to Start, the animation plays once. The first Advance moves to frame 1. The
// second, past the last frame, still returns true, but it stops the animation and releases the
// frames: FrameCount becomes 0, the current frame is empty, and any later Advance returns false.
TEST_F(WindowAnimationTest, AnimatedImagePlayedOnceIsReleasedAfterItsLastFrame) {
  const plat::WindowHandle window = MakeHostWindow();
  ColorElement picture;
  picture.Attach(window, {0, 0, 4, 4});
  AnimatedImage animation;
  ASSERT_TRUE(animation.Load(GifBytes()));
  animation.Start(window, picture.GetHandle(), true);
  EXPECT_TRUE(animation.Advance());
  EXPECT_TRUE(animation.Advance());
  EXPECT_FALSE(animation.IsRunning());
  EXPECT_EQ(animation.FrameCount(), 0u);
  EXPECT_TRUE(animation.CurrentFrame().IsEmpty());
  EXPECT_FALSE(animation.Advance());
}

// A 30-byte prefix and empty input both fail to load, and a failed load leaves no current frame.
TEST(AnimatedImageTest, BrokenBytesGiveNoFrames) {
  AnimatedImage animation;
  EXPECT_FALSE(animation.Load(GifBytes().substr(0, 30)));
  EXPECT_FALSE(animation.Load(""));
  EXPECT_TRUE(animation.CurrentFrame().IsEmpty());
}

}  // namespace
}  // namespace quarn::ui::testing
