// Input as a window system delivers it: capture, activation and focus order, mouse leave,
// double clicks, wheel, keys and window drags.
#include "headless_fixture.h"

namespace plat::testing {
namespace {

using InputRoutingTest = HeadlessTest;
using headless::PumpMessages;

// The window's client area starts at screen (100, 50). Every mouse message carries the client
// point (10, 20) in lparam, while GetCursorPos reports screen coordinates: 100 + 10 = 110 and 50 +
// 20 = 70.
TEST_F(InputRoutingTest, MouseMessagesCarryClientPointsAndKeys) {
  const WindowHandle window = MakeWindow({100, 50, 300, 250});
  Log().clear();
  headless::Click(window, 10, 20);
  PumpMessages();
  // Filtering to the three button and move codes drops the other messages a click brings, so the
  // order check sees only the mouse sequence.
  const auto mouse = Only({msg::MouseMove, msg::LeftButtonDown, msg::LeftButtonUp});
  EXPECT_EQ(Codes(mouse),
            (std::vector<unsigned>{msg::MouseMove, msg::LeftButtonDown, msg::LeftButtonUp}));
  for (const LoggedMessage& entry : mouse) {
    EXPECT_EQ(PointParamX(entry.lparam), 10);
    EXPECT_EQ(PointParamY(entry.lparam), 20);
  }
  // The key bits in wparam show the state after the event: the left bit is set on the press and
  // already clear on the release.
  EXPECT_EQ(mouse[1].wparam & MouseKeyLeft, MouseKeyLeft);
  EXPECT_EQ(mouse[2].wparam & MouseKeyLeft, 0u);
  EXPECT_EQ(GetCursorPos().x, 110);
  EXPECT_EQ(GetCursorPos().y, 70);
}

// Points are injected in the client coordinates of the window under the pointer; with capture
// held, they are re-expressed relative to the holder.
TEST_F(InputRoutingTest, CaptureSendsEveryMouseMessageToTheHolderInItsCoordinates) {
  const WindowHandle holder = MakeWindow({100, 100, 200, 200});
  const WindowHandle other = MakeWindow({400, 100, 500, 200});
  SetCapture(holder);
  Log().clear();
  headless::MouseMove(other, 5, 5);
  headless::MouseUp(other, 5, 5);
  PumpMessages();
  const auto mouse = Only({msg::MouseMove, msg::LeftButtonUp});
  ASSERT_EQ(mouse.size(), 2u);
  for (const LoggedMessage& entry : mouse) {
    EXPECT_EQ(entry.window, holder);
    // Client x 5 in the other window is screen x 405, and the holder's left is 100, so the holder
    // sees 405 - 100 = 305. Both tops are 100, so y stays 5.
    EXPECT_EQ(PointParamX(entry.lparam), 305);  // negative or beyond the client: still signed
    EXPECT_EQ(PointParamY(entry.lparam), 5);
  }
  // Once capture is released, routing goes back to the window under the pointer.
  ReleaseCapture();
  Log().clear();
  headless::MouseMove(other, 5, 5);
  PumpMessages();
  EXPECT_EQ(Only({msg::MouseMove}).at(0).window, other);
}

// Takes capture while the press is being dispatched and drops it on the release, then logs as the
// plain class does.
LResult CapturingProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  if (message == msg::LeftButtonDown) SetCapture(window);
  if (message == msg::LeftButtonUp) ReleaseCapture();
  return LoggingProc(window, message, wparam, lparam);
}

// Both events are queued before any dispatch. Routing of the release must therefore be decided
// when it is taken from the queue, after the press handler has set capture.
TEST_F(InputRoutingTest, CaptureTakenWhileHandlingAPressRoutesTheQueuedRelease) {
  RegisterWindowClass({"Capturing", 0, &CapturingProc, 0});
  const WindowHandle button = MakeWindow({0, 0, 100, 100}, 0, "Capturing");
  const WindowHandle elsewhere = MakeWindow({500, 0, 600, 100});
  headless::MouseDown(button, 10, 10);
  headless::MouseUp(elsewhere, 20, 20);  // injected before the press was handled
  PumpMessages();
  const auto ups = Only({msg::LeftButtonUp});
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].window, button);
  // The release lands at screen x 500 + 20 = 520, and the button's left is 0, so its client x is
  // also 520.
  EXPECT_EQ(PointParamX(ups[0].lparam), 520);
  // CapturingProc released capture on the release, so no window holds it afterwards.
  EXPECT_EQ(GetCapture(), 0u);
}

// Switching activation sends six messages: the old window is deactivated first, then the new one
// is activated, and only then does focus move.
TEST_F(InputRoutingTest, ActivationAndFocusMessagesComeInWindowSystemOrder) {
  const WindowHandle first = MakeWindow();
  const WindowHandle second = MakeWindow();
  SetActiveWindow(first);
  EXPECT_EQ(GetFocus(), first);
  Log().clear();
  SetActiveWindow(second);
  const auto sequence =
      Only({msg::NcActivate, msg::Activate, msg::KillFocus, msg::SetFocus});
  ASSERT_EQ(sequence.size(), 6u);
  const std::vector<std::pair<WindowHandle, unsigned>> expected{
      {first, msg::NcActivate},  {first, msg::Activate},  {second, msg::NcActivate},
      {second, msg::Activate},   {first, msg::KillFocus}, {second, msg::SetFocus}};
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(sequence[index].window, expected[index].first) << index;
    EXPECT_EQ(sequence[index].message, expected[index].second) << index;
  }
  // Activate's wparam is 0 for the window losing activation and 1 for the window gaining it.
  EXPECT_EQ(sequence[1].wparam, 0u);
  EXPECT_EQ(sequence[3].wparam, 1u);
  EXPECT_EQ(sequence[4].wparam, second);  // KillFocus names the new holder
  EXPECT_EQ(sequence[5].wparam, first);   // SetFocus names the old one
  EXPECT_EQ(GetActiveWindow(), second);

  // Focusing a window of the other top-level activates it first.
  Log().clear();
  // SetFocus returns the window that held focus before the call.
  EXPECT_EQ(SetFocus(first), second);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(Codes(Only({msg::KillFocus, msg::SetFocus})),
            (std::vector<unsigned>{msg::KillFocus, msg::SetFocus}));
}

// A click normally activates the window under it. A NoActivate window still takes the click, but
// the previous active window stays active.
TEST_F(InputRoutingTest, AClickActivatesUnlessTheWindowRefusesActivation) {
  const WindowHandle main = MakeWindow({0, 0, 200, 200});
  const WindowHandle menu = MakeWindow({300, 0, 400, 100}, exstyle::NoActivate);
  headless::Click(main, 5, 5);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);
  headless::Click(menu, 5, 5);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);
}

// The popup is created with the owner passed as parent. Showing it makes it active, and destroying
// it hands both activation and focus back to that owner.
TEST_F(InputRoutingTest, HidingOrDestroyingTheActiveWindowHandsActivationToItsOwner) {
  const WindowHandle owner = MakeWindow();
  ShowWindow(owner, ShowCommand::ShowNormal);
  const WindowHandle box = MakeWindow({0, 0, 50, 50}, 0, kClass, owner);
  ShowWindow(box, ShowCommand::ShowNormal);
  EXPECT_EQ(GetActiveWindow(), box);
  DestroyWindow(box);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

// The class registers the hand cursor, which becomes each of its windows' cursor until SetCursor
// overrides it.
TEST_F(InputRoutingTest, PointerMovesAskForTheCursorAndTheClassCursorIsTheDefault) {
  const CursorHandle hand = LoadSystemCursor("hand");
  RegisterWindowClass({"HandCursor", 0, &LoggingProc, hand});
  const WindowHandle window = MakeWindow({0, 0, 100, 100}, 0, "HandCursor");
  Log().clear();
  headless::MouseMove(window, 5, 5);
  PumpMessages();
  const auto asked = Only({msg::SetCursor, msg::MouseMove});
  // SetCursor is sent before the MouseMove it belongs to, and its wparam names the window under
  // the pointer.
  ASSERT_EQ(Codes(asked), (std::vector<unsigned>{msg::SetCursor, msg::MouseMove}));
  EXPECT_EQ(asked[0].wparam, window);
  EXPECT_EQ(headless::CursorOf(window), hand);
  SetCursor(window, LoadSystemCursor("ibeam"));
  EXPECT_EQ(headless::CursorOf(window), LoadSystemCursor("ibeam"));
}

// The pointer must be over the window before TrackMouseLeave arms it.
TEST_F(InputRoutingTest, MouseLeaveArrivesOncePerArming) {
  const WindowHandle first = MakeWindow({0, 0, 100, 100});
  const WindowHandle second = MakeWindow({200, 0, 300, 100});
  headless::MouseMove(first, 5, 5);
  PumpMessages();
  TrackMouseLeave(first);
  Log().clear();
  // Moving inside the armed window is not a leave.
  headless::MouseMove(first, 6, 6);
  PumpMessages();
  EXPECT_TRUE(Only({msg::MouseLeave}).empty());
  // The move to the second window fires the single leave. The return to the first window and the
  // MouseLeaveAll that follows find nothing armed.
  headless::MouseMove(second, 5, 5);
  headless::MouseMove(first, 5, 5);
  headless::MouseLeaveAll();
  PumpMessages();
  const auto leaves = Only({msg::MouseLeave});
  ASSERT_EQ(leaves.size(), 1u);  // not re-armed, so leaving again says nothing
  EXPECT_EQ(leaves[0].window, first);

  // While the window holds the capture, leaving it is not a leave yet.
  headless::MouseMove(first, 5, 5);
  PumpMessages();
  TrackMouseLeave(first);
  // Capture is taken after arming, so the move onto the second window that follows must not report
  // a leave.
  SetCapture(first);
  Log().clear();
  headless::MouseMove(second, 5, 5);
  PumpMessages();
  EXPECT_TRUE(Only({msg::MouseLeave}).empty());
  // After release, the next move outside the window delivers the leave that was held back.
  ReleaseCapture();
  headless::MouseMove(second, 6, 6);
  PumpMessages();
  EXPECT_EQ(Only({msg::MouseLeave}).size(), 1u);

  // Arming while the pointer is elsewhere reports the leave at once.
  Log().clear();
  // The pointer is over the second window when arming, so the leave is queued at once and appears
  // after the pump.
  TrackMouseLeave(first);
  PumpMessages();
  EXPECT_EQ(Only({msg::MouseLeave}).size(), 1u);
}

TEST_F(InputRoutingTest, DoubleClicksFollowTheClassStyleAndTheTimeLimit) {
  // Only the ClassDoubleClicks class gets LeftButtonDoubleClick; the plain class sees both presses
  // of a double click as LeftButtonDown.
  const WindowHandle plain = MakeWindow({0, 0, 100, 100});
  const WindowHandle wants = MakeWindow({200, 0, 300, 100}, 0, kDoubleClickClass);
  Log().clear();
  headless::DoubleClick(wants, 10, 10);
  headless::DoubleClick(plain, 10, 10);
  PumpMessages();
  const auto presses = Only({msg::LeftButtonDown, msg::LeftButtonDoubleClick});
  EXPECT_EQ(Codes(presses),
            (std::vector<unsigned>{msg::LeftButtonDown, msg::LeftButtonDoubleClick,
                                   msg::LeftButtonDown, msg::LeftButtonDown}));

  // Too slow: a plain press that starts a new pair; the press after a double click too.
  Log().clear();
  headless::Click(wants, 10, 10);
  PumpMessages();
  // 600 ms lies beyond the double-click limit. Traced: press 1 Down; press 2, after the wait,
  // Down; press 3 DoubleClick; press 4 Down, since a pair never extends to three; press 5
  // DoubleClick.
  headless::AdvanceTime(600);
  headless::Click(wants, 10, 10);
  PumpMessages();
  headless::Click(wants, 10, 10);
  headless::Click(wants, 10, 10);
  headless::Click(wants, 10, 10);
  PumpMessages();
  EXPECT_EQ(Codes(Only({msg::LeftButtonDown, msg::LeftButtonDoubleClick})),
            (std::vector<unsigned>{msg::LeftButtonDown, msg::LeftButtonDown,
                                   msg::LeftButtonDoubleClick, msg::LeftButtonDown,
                                   msg::LeftButtonDoubleClick}));
}

// Unlike button messages, the wheel's lparam is in screen coordinates: 100 + 10 = 110 and 100 + 20
// = 120.
TEST_F(InputRoutingTest, WheelCarriesSignedDeltaAndScreenPoint) {
  const WindowHandle window = MakeWindow({100, 100, 200, 200});
  Log().clear();
  headless::Wheel(window, 10, 20, -240);
  PumpMessages();
  const auto wheels = Only({msg::MouseWheel});
  ASSERT_EQ(wheels.size(), 1u);
  // The delta sits in the high 16 bits of wparam, and the cast to a signed 16-bit value recovers
  // its sign.
  EXPECT_EQ(static_cast<std::int16_t>(wheels[0].wparam >> 16), -240);
  EXPECT_EQ(PointParamX(wheels[0].lparam), 110);
  EXPECT_EQ(PointParamY(wheels[0].lparam), 120);
}

TEST_F(InputRoutingTest, KeysGoToTheFocusedWindowAndAltMakesSystemKeys) {
  const WindowHandle other = MakeWindow();
  const WindowHandle focused = MakeWindow();
  SetFocus(focused);
  Log().clear();
  headless::KeyPress('A', true);
  headless::KeyDown(key::Alt);
  headless::KeyPress('F');
  headless::KeyUp(key::Alt);
  PumpMessages();
  // No message of any kind reaches the unfocused window.
  for (const LoggedMessage& entry : Log()) EXPECT_NE(entry.window, other);
  // With Alt held, both the Alt press and the F press arrive as SysKeyDown, and F's character
  // arrives as SysChar.
  EXPECT_EQ(Codes(Only({msg::KeyDown, msg::Char, msg::SysKeyDown, msg::SysChar})),
            (std::vector<unsigned>{msg::KeyDown, msg::KeyDown, msg::Char, msg::SysKeyDown,
                                   msg::SysKeyDown, msg::SysChar}));
  EXPECT_EQ(Only({msg::Char}).at(0).wparam, static_cast<WParam>('A'));
  EXPECT_EQ(Only({msg::SysChar}).at(0).wparam, static_cast<WParam>('f'));
  // The key state follows the injected release, so Alt is no longer reported down.
  EXPECT_FALSE(IsKeyDown(key::Alt));
}

TEST_F(InputRoutingTest, TypedTextArrivesOnceAsCharactersAndImeTextAsComposition) {
  const WindowHandle window = MakeWindow();
  SetFocus(window);
  Log().clear();
  // Every UTF-8 length, with lead bytes whose top payload bit is set (Ж, 雅).
  headless::TypeText("aZ 磁éЖ雅😀");
  PumpMessages();
  std::vector<WParam> typed;
  for (const LoggedMessage& entry : Only({msg::Char})) typed.push_back(entry.wparam);
  // Each code point is one Char whose wparam holds the whole value, including 0x1F600, which is
  // above 16 bits.
  EXPECT_EQ(typed, (std::vector<WParam>{'a', 'Z', ' ', 0x78C1, 0xE9, 0x416, 0x96C5, 0x1F600}));

  Log().clear();
  headless::CommitImeText("磁力");
  PumpMessages();
  const auto compositions = Only({msg::ImeComposition});
  ASSERT_EQ(compositions.size(), 1u);
  // Committed IME text comes as one ImeComposition with the result flag set; the text itself is
  // fetched with GetImeResultText, not carried in the message.
  EXPECT_EQ(compositions[0].lparam & ImeResultString, ImeResultString);
  EXPECT_EQ(GetImeResultText(window), "磁力");
}

// The press comes first so the button is down when the caption hit starts the drag. The drag then
// follows the pointer until release.
TEST_F(InputRoutingTest, DraggingByTheCaptionMovesTheWindowWithThePointer) {
  const WindowHandle window = MakeWindow({100, 100, 300, 200});
  headless::MouseDown(window, 10, 10);
  PumpMessages();
  SendMessage(window, msg::NcLeftButtonDown, HitCaption, 0);
  Log().clear();
  headless::MouseMove(window, 60, 30);  // 50 right, 20 down on the screen
  headless::MouseUp(window, 60, 30);
  PumpMessages();
  // The pointer moved 50 right and 20 down, so the window's left goes from 100 to 150 and its top
  // from 100 to 120.
  EXPECT_EQ(GetWindowRect(window).left, 150);
  EXPECT_EQ(GetWindowRect(window).top, 120);
  // The whole drag yields a single Move. The release ends the drag instead of reaching the window
  // as LeftButtonUp, and the button state is left clear.
  EXPECT_EQ(Only({msg::Move}).size(), 1u);
  EXPECT_TRUE(Only({msg::LeftButtonUp}).empty());
  EXPECT_FALSE(IsKeyDown(MouseKeyLeft));
}

}  // namespace
}  // namespace plat::testing
