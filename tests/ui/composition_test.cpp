// What the host composes and presents, checked on the presented pixels.

#include <memory>

#include "gfx/color.h"
#include "ui_test_fixture.h"

namespace quarn::ui::testing {
namespace {

using plat::headless::PixelAt;
using plat::headless::PresentCount;

class CompositionTest : public ToolkitTest {};

// In a layered window the disabled element's alpha is halved when its answer is -1, so 255 becomes
// about 128 and 128 becomes 64. When the answer is 0 it keeps the full 255. The enabled case shows
// that alpha is left alone when the element is not disabled.
TEST_F(CompositionTest, DisabledElementsAreDrawnAtHalfAlphaUnlessTheyDrawTheirOwnLook) {
  struct Case {
    int alpha;
    bool disabled;
    plat::LResult own_look;
    int expected_alpha;
  };
  for (const Case& c : {Case{255, false, -1, 255}, Case{255, true, -1, 128},
                        Case{128, true, -1, 64}, Case{255, true, 0, 255}}) {
    // Each case builds its own window and element, so no pixel from an earlier case can carry over
    // into the next one.
    const plat::WindowHandle window = MakeHostWindow(Layered());
    ColorElement element(0xFFFF0000u);
    element.disabled_look_answer = c.own_look;
    element.Attach(window, {10, 10, 20, 20});
    element.Alpha(c.alpha);
    element.Disabled(c.disabled);
    HostOf(window).Show();
    Pump();
    // (15, 15) lies inside the element at {10, 10, 20, 20}, while (5, 5) lies outside it, where
    // the layered window must stay fully transparent.
    const gfx::Argb pixel = PixelAt(window, 15, 15);
    // The tolerance of 1 absorbs rounding, because halving 255 gives 127.5.
    EXPECT_NEAR(gfx::AlphaOf(pixel), c.expected_alpha, 1) << c.alpha << " " << c.disabled;
    // The red channel stays near 255 whatever the alpha, so the colour is checked apart from the
    // alpha.
    EXPECT_NEAR(gfx::RedOf(pixel), 255, 2);
    EXPECT_EQ(gfx::AlphaOf(PixelAt(window, 5, 5)), 0);
  }
}

TEST_F(CompositionTest, CompositionAsksTheClassProcedureAloneAndRunsNoHandler) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement disabled(0xFFFF0000u);
  auto later = std::make_unique<ColorElement>(0xFF00FF00u);
  disabled.Attach(window, {10, 10, 20, 20});
  later->Attach(window, {40, 10, 20, 20});
  // A handler that changes the tree while the siblings are drawn would pull the next one away.
  disabled.AddEventHandler(code::DisabledLookQuery, [&](const ElementEvent&) { later.reset(); });
  disabled.Disabled(true);
  HostOf(window).Show();
  Pump();
  // If the handler had run during composition, it would have reset `later` to null, so a non-null
  // pointer proves no handler ran.
  ASSERT_NE(later, nullptr);
  // The query still reached the class procedure at least once, and only the handler was skipped.
  EXPECT_GT(disabled.CountOf(code::DisabledLookQuery), 0);
  // The green sibling at {40, 10, 20, 20} was still drawn after its disabled neighbour.
  EXPECT_EQ(gfx::GreenOf(PixelAt(window, 45, 15)), 255);
}

TEST_F(CompositionTest, ChangesWhileTheWindowIsHiddenShowWhenItIsShownAgain) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement element(0xFFFF0000u);
  ColorElement hidden_later(0xFF0000FFu);
  element.Attach(window, {10, 10, 20, 20});
  hidden_later.Attach(window, {40, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  plat::ShowWindow(window, plat::ShowCommand::Hide);
  // Both changes are made while the window is hidden, and the Pump that follows must not lose
  // them.
  element.SetColor(0xFF00FF00u);
  hidden_later.Visible(false);
  Pump();
  plat::ShowWindow(window, plat::ShowCommand::ShowNormal);
  Pump();
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF00FF00u);
  // The element hidden while its window was hidden leaves no alpha behind once the window is
  // shown.
  EXPECT_EQ(gfx::AlphaOf(PixelAt(window, 45, 15)), 0);
  // A window resized while hidden comes back with its new buffers composed.
  plat::ShowWindow(window, plat::ShowCommand::Hide);
  plat::MoveWindow(window, {100, 100, 350, 200});
  // The present count is taken before showing, so the check below proves that showing after the
  // resize presents again.
  const int presents = PresentCount(window);
  plat::ShowWindow(window, plat::ShowCommand::ShowNormal);
  Pump();
  EXPECT_GT(PresentCount(window), presents);
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF00FF00u);
}

TEST_F(CompositionTest, ChildrenAreClippedToTheirParent) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement parent(0xFF0000FFu);
  ColorElement child(0xFF00FF00u);
  parent.Attach(window, {10, 10, 20, 20});
  // The child's coordinates are window coordinates, so it spans 20 to 50 on each axis, while the
  // parent spans 10 to 30.
  child.Attach(parent, {20, 20, 30, 30});
  HostOf(window).Show();
  Pump();
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF0000FFu);  // parent only
  EXPECT_EQ(PixelAt(window, 25, 25), 0xFF00FF00u);  // child over parent
  // (35, 35) lies inside the child but outside its parent, so nothing is drawn there.
  EXPECT_EQ(PixelAt(window, 35, 35), 0u);           // child beyond the parent: clipped
}

TEST_F(CompositionTest, LaterSiblingsAreDrawnAboveAndZOrderChangesThat) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement below(0xFF0000FFu);
  ColorElement above(0xFF00FF00u);
  below.Attach(window, {10, 10, 20, 20});
  above.Attach(window, {10, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  // Both elements cover the same area, and the later one attached, green, is on top.
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF00FF00u);
  // After ZOrder(true) the first-attached blue element ends up above its sibling.
  below.ZOrder(true);
  Pump();
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF0000FFu);
}

TEST_F(CompositionTest, BackgroundColourImageAndPainterLieUnderTheElements) {
  HostOptions options;
  options.background_color = 0xFF808080u;
  const plat::WindowHandle window = MakeHostWindow(options);
  UiHost& host = HostOf(window);
  // The painter fills the top 10 rows across the full width with white, and its height argument
  // goes unused.
  host.SetBackgroundPainter([](plat::WindowHandle, gfx::Graphics& graphics, int width, int) {
    graphics.FillRectangle({0, 0, static_cast<float>(width), 10}, 0xFFFFFFFFu);
  });
  ColorElement element(0xFFFF0000u);
  element.Attach(window, {50, 50, 10, 10});
  host.Show();
  Pump();
  // (5, 5) is painter white, (5, 30) is the gray background colour, and the element's red is drawn
  // over both.
  EXPECT_EQ(PixelAt(window, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(window, 5, 30), 0xFF808080u);
  EXPECT_EQ(PixelAt(window, 55, 55), 0xFFFF0000u);
}

TEST_F(CompositionTest, SeveralChangesBetweenTwoPresentsCostOnePresent) {
  const plat::WindowHandle window = MakeHostWindow();
  ColorElement first(0xFFFF0000u);
  ColorElement second(0xFF0000FFu);
  first.Attach(window, {10, 10, 20, 20});
  second.Attach(window, {40, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  const int presents = PresentCount(window);
  first.SetColor(0xFF00FF00u);
  second.SetColor(0xFF00FF00u);
  // The first element's left edge moves from 10 to 12, so it now spans 12 to 32.
  first.Move(12.0f);
  EXPECT_EQ(PresentCount(window), presents);  // nothing until the loop turns
  Pump();
  EXPECT_EQ(PresentCount(window), presents + 1);
  EXPECT_EQ(PixelAt(window, 13, 15), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(window, 45, 15), 0xFF00FF00u);
  // This window is not layered, so the area uncovered at x = 10 shows opaque black, not
  // transparency.
  EXPECT_EQ(PixelAt(window, 10, 15), 0xFF000000u);  // the old place is background again
  Pump();
  // A second Pump with nothing dirty must not present again.
  EXPECT_EQ(PresentCount(window), presents + 1);  // idle: no further work
}

TEST_F(CompositionTest, HiddenAndDestroyedElementsLeaveTheBackground) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement hidden(0xFFFF0000u);
  auto destroyed = std::make_unique<ColorElement>(0xFF00FF00u);
  hidden.Attach(window, {10, 10, 20, 20});
  destroyed->Attach(window, {40, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  hidden.Visible(false);
  destroyed.reset();
  Pump();
  EXPECT_EQ(PixelAt(window, 15, 15), 0u);
  EXPECT_EQ(PixelAt(window, 45, 15), 0u);
  EXPECT_EQ(hidden.CountOf(code::Hidden), 1);
}

TEST_F(CompositionTest, LockedRedrawComposesNothingUntilUnlocked) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement element(0xFFFF0000u);
  element.Attach(window, {10, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  element.LockRedraw();
  element.SetColor(0xFF00FF00u);
  // The third argument sets the width to 30, so the element spans 10 to 40, and (35, 15) lies
  // inside it only after the move.
  element.Move(std::nullopt, std::nullopt, 30.0f);
  Pump();
  // While redraw is locked, both the colour change and the move stay undrawn, even across a Pump.
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFFFF0000u);
  element.UnlockRedraw();
  Pump();
  EXPECT_EQ(PixelAt(window, 35, 15), 0xFF00FF00u);
}

TEST_F(CompositionTest, ComposeRectMessageComposesAndPresentsOnlyItsRectangle) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement left(0xFFFF0000u);
  ColorElement right(0xFFFF0000u);
  left.Attach(window, {10, 10, 20, 20});
  right.Attach(window, {50, 10, 20, 20});
  HostOf(window).Show();
  Pump();
  left.SetColor(0xFF00FF00u);
  right.SetColor(0xFF00FF00u);  // both wait for the batched composition
  // The rectangle {0, 0, 40, 40} covers the left element but not the right one at 50. The message
  // composes at once and returns 1.
  EXPECT_EQ(plat::SendMessage(window, host_msg::ComposeRect, 0, RectParam({0, 0, 40, 40})), 1);
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(window, 55, 15), 0xFFFF0000u);
  // The right element's change, still batched, is drawn by the next Pump.
  Pump();
  EXPECT_EQ(PixelAt(window, 55, 15), 0xFF00FF00u);
  // Packing a rectangle into a parameter and unpacking it keeps a negative left of -3.
  EXPECT_EQ(RectFromParam(RectParam({-3, 4, 300, 32000})).left, -3);
}

TEST_F(CompositionTest, FadeInIsOpaqueAfterFiveTicksAndThenStops) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement element(0xFFFF0000u);
  element.Attach(window, {10, 10, 20, 20});
  UiHost& host = HostOf(window);
  // Show(1) starts a fade-in: opacity begins at 0 and the host reports that it is painting.
  host.Show(1);
  EXPECT_EQ(plat::GetWindowOpacity(window), 0);
  EXPECT_TRUE(host.IsPainting());
  for (int tick = 1; tick <= 5; ++tick) {
    plat::headless::AdvanceTime(50);
    // Each 50 ms tick adds 51 to the opacity, so five ticks reach 5 × 51 = 255.
    EXPECT_EQ(plat::GetWindowOpacity(window), 51 * tick);
  }
  EXPECT_FALSE(host.IsPainting());
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFFFF0000u);
  const int presents = PresentCount(window);
  // Another 500 ms with no new present shows that the fade timer stopped at full opacity.
  plat::headless::AdvanceTime(500);
  EXPECT_EQ(PresentCount(window), presents);  // the timer is gone
  EXPECT_EQ(plat::GetWindowOpacity(window), 255);
}

TEST_F(CompositionTest, RepaintsDuringTheFadeAreCoveredByTheFinalComposition) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement element(0xFFFF0000u);
  element.Attach(window, {10, 10, 20, 20});
  HostOf(window).Show(1);
  plat::headless::AdvanceTime(50);
  element.SetColor(0xFF0000FFu);
  // By 300 ms in total the five-tick fade is over, and the colour set mid-fade must appear in the
  // final composition.
  plat::headless::AdvanceTime(250);
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF0000FFu);
}

TEST_F(CompositionTest, ResizeToTheSameSizeKeepsBuffersAndSkipsTheSizeHandler) {
  const plat::WindowHandle window = MakeHostWindow();
  UiHost& host = HostOf(window);
  int size_calls = 0;
  host.SetSizeHandler([&](plat::WindowHandle, int width, int height) {
    ++size_calls;
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 150);
  });
  host.Show();
  Pump();
  // The buffer address is kept so that a move can be shown not to reallocate it.
  const std::uint8_t* buffer = host.BackBuffer().Data();
  // Rectangles are left, top, right, bottom, so this is the same 200 × 120 size at a new place.
  plat::MoveWindow(window, {150, 150, 350, 270});  // moved, same size
  Pump();
  EXPECT_EQ(size_calls, 0);
  EXPECT_EQ(host.BackBuffer().Data(), buffer);
  // 450 − 150 gives width 300 and 300 − 150 gives height 150, the values the size handler checks.
  plat::MoveWindow(window, {150, 150, 450, 300});
  Pump();
  EXPECT_EQ(size_calls, 1);
  EXPECT_EQ(host.BackBuffer().Width(), 300);
  EXPECT_EQ(host.BackBuffer().Height(), 150);
}

TEST_F(CompositionTest, StateTransitionCrossFadesOverItsFrames) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement element(0xFFFF0000u);
  ElementOptions options;
  options.animation_interval_ms = 60;
  element.Attach(window, {10, 10, 20, 20}, options);
  HostOf(window).Show();
  Pump();
  // Four frames at 60 ms each make a transition of 240 ms.
  element.SetAnimationFrames(4);
  element.SetColor(0xFF0000FFu);
  EXPECT_EQ(element.CountOf(code::TransitionStarted), 1);
  EXPECT_TRUE(element.Transition().Active());
  plat::headless::AdvanceTime(120);  // two of four frames: half way
  const gfx::Argb middle = PixelAt(window, 15, 15);
  EXPECT_EQ(gfx::AlphaOf(middle), 255);
  // Halfway from red to blue, both red and blue are near 128 while alpha stays opaque.
  EXPECT_NEAR(gfx::RedOf(middle), 128, 3);
  EXPECT_NEAR(gfx::BlueOf(middle), 128, 3);
  EXPECT_GE(element.CountOf(code::DrawTransition), 1);
  plat::headless::AdvanceTime(120);
  // After 240 ms the transition has ended and the pixel holds the plain new colour.
  EXPECT_FALSE(element.Transition().Active());
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFF0000FFu);
}

TEST_F(CompositionTest, ElementDrawingItsOwnTransitionFrameReplacesTheCrossFade) {
  class SelfFading : public ColorElement {
   public:
    using ColorElement::ColorElement;
    plat::LResult ClassProcedure(unsigned code, plat::WParam wparam,
                                 plat::LParam lparam) override {
      if (code == code::DrawTransition) {
        // For DrawTransition the lparam carries a TransitionDrawing pointer. The element fills its
        // destination white and returns 1 rather than deferring to the base procedure.
        auto* drawing = reinterpret_cast<TransitionDrawing*>(lparam);
        drawing->graphics->FillRectangle(drawing->destination, 0xFFFFFFFFu);
        return 1;
      }
      return ColorElement::ClassProcedure(code, wparam, lparam);
    }
  };
  const plat::WindowHandle window = MakeHostWindow(Layered());
  SelfFading element(0xFFFF0000u);
  ElementOptions options;
  options.animation_interval_ms = 60;
  element.Attach(window, {10, 10, 20, 20}, options);
  HostOf(window).Show();
  Pump();
  element.SetAnimationFrames(4);
  element.SetColor(0xFF0000FFu);
  plat::headless::AdvanceTime(60);
  // After one 60 ms frame the pixel is the element's white, not a blend of red and blue.
  EXPECT_EQ(PixelAt(window, 15, 15), 0xFFFFFFFFu);
}

TEST_F(CompositionTest, MovingAParentTakesItsChildrenAlong) {
  const plat::WindowHandle window = MakeHostWindow(Layered());
  ColorElement panel(0xFF0000FFu);
  ColorElement child(0xFF00FF00u);
  panel.Attach(window, {10, 10, 40, 40});
  child.Attach(panel, {20, 20, 10, 10});
  HostOf(window).Show();
  Pump();
  panel.Left(60.0f);
  Pump();
  // The panel moved by 50, from 10 to 60, so the child moved from 20 to 70.
  EXPECT_FLOAT_EQ(child.Left(), 70.0f);
  EXPECT_EQ(PixelAt(window, 75, 25), 0xFF00FF00u);
  // The child's old place at (25, 25) is now covered by neither element, since the panel now spans
  // 60 to 100.
  EXPECT_EQ(PixelAt(window, 25, 25), 0u);
}

}  // namespace
}  // namespace quarn::ui::testing
