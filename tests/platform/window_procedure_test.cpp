// Window procedures, subclassing, the default procedure, properties, styles and lifetime.
#include <string>
#include <vector>

#include "headless_fixture.h"

namespace plat::testing {
namespace {

using WindowProcedureTest = HeadlessTest;

// Records, in order, which subclass procedures handled msg::User. It is function-local static
// storage shared by every test, so each test clears it before checking it.
std::vector<std::string>& Trail() {
  static std::vector<std::string> trail;
  return trail;
}
// The procedure FirstSubclass forwards to, taken from SetWindowProc's return value, which the test
// shows is the procedure being replaced.
WindowProc g_first_previous = nullptr;
WindowProc g_second_previous = nullptr;

// Records itself for msg::User and always forwards, so messages keep travelling down the chain.
LResult FirstSubclass(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  if (message == msg::User) Trail().push_back("first");
  return CallWindowProc(g_first_previous, window, message, wparam, lparam);
}

// Forwards everything except msg::User with wparam 1, which ends the chain here with 42.
LResult SecondSubclass(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  if (message == msg::User) {
    Trail().push_back("second");
    if (wparam == 1) return 42;  // swallowed: the older procedures never see it
  }
  return CallWindowProc(g_second_previous, window, message, wparam, lparam);
}

// After both installs the chain runs SecondSubclass, then FirstSubclass, then LoggingProc, because
// each SetWindowProc returns the procedure it replaced.
TEST_F(WindowProcedureTest, SubclassesStackNewestFirstAndChainToTheClassProcedure) {
  const WindowHandle window = MakeWindow();
  Trail().clear();
  g_first_previous = SetWindowProc(window, &FirstSubclass);
  g_second_previous = SetWindowProc(window, &SecondSubclass);
  EXPECT_EQ(g_first_previous, &LoggingProc);
  EXPECT_EQ(g_second_previous, &FirstSubclass);

  Log().clear();
  // wparam 0 passes through both subclasses, so LoggingProc records the message with lparam 7.
  SendMessage(window, msg::User, 0, 7);
  EXPECT_EQ(Trail(), (std::vector<std::string>{"second", "first"}));
  ASSERT_EQ(Only({msg::User}).size(), 1u);
  EXPECT_EQ(Only({msg::User})[0].lparam, 7);

  Trail().clear();
  Log().clear();
  // wparam 1 is swallowed, so only "second" is recorded and LoggingProc logs nothing.
  EXPECT_EQ(SendMessage(window, msg::User, 1, 0), 42);
  EXPECT_EQ(Trail(), (std::vector<std::string>{"second"}));
  EXPECT_TRUE(Only({msg::User}).empty());

  // Unsubclassing restores the chain.
  EXPECT_EQ(SetWindowProc(window, g_second_previous), &SecondSubclass);
  // g_second_previous is FirstSubclass, so reinstalling it takes SecondSubclass out of the chain,
  // and wparam 1 is no longer swallowed.
  Trail().clear();
  SendMessage(window, msg::User, 1, 0);
  EXPECT_EQ(Trail(), (std::vector<std::string>{"first"}));
}

TEST_F(WindowProcedureTest, CreateAndDestroySendTheirMessagesAndForgetTheWindow) {
  // The rectangle is 110 - 10 = 100 wide and 70 - 20 = 50 high, and the client rectangle is
  // expected to be the same size.
  const WindowHandle window = MakeWindow({10, 20, 110, 70});
  ASSERT_NE(window, 0u);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front().message, msg::Create);
  EXPECT_EQ(GetWindowRect(window).left, 10);
  EXPECT_EQ(GetClientRect(window).Width(), 100);
  EXPECT_EQ(GetClientRect(window).Height(), 50);
  // A property and a timer are set so the test can show that destruction drops both of them.
  SetProp(window, "Qv_Wnd_Control", 5);
  SetTimer(window, 1, 10);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(Codes(Only({msg::Destroy})), std::vector<unsigned>{msg::Destroy});
  EXPECT_FALSE(IsWindow(window));
  // A handle that was already destroyed makes DestroyWindow return false.
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(GetProp(window, "Qv_Wnd_Control"), 0u);
  // Sends to a dead handle return 0, and posts to it fail.
  EXPECT_EQ(SendMessage(window, msg::User, 0, 0), 0);
  EXPECT_FALSE(PostMessage(window, msg::User, 0, 0));
  EXPECT_FALSE(KillTimer(window, 1));  // killed with its window
  // A class name that was never registered yields the handle 0.
  EXPECT_EQ(CreateWindow({"NoSuchClass"}), 0u);
}

TEST_F(WindowProcedureTest, DestroyTakesOwnedAndChildWindowsAlong) {
  const WindowHandle owner = MakeWindow();
  // An owner without style::Child makes an owned window; the next call, with style::Child, makes a
  // child.
  const WindowHandle owned = MakeWindow({0, 0, 50, 50}, 0, kClass, owner);
  const WindowHandle child =
      MakeWindow({5, 5, 25, 25}, 0, kClass, owner, style::Child);
  ASSERT_TRUE(owned && child);
  EXPECT_EQ(GetParent(child), owner);
  // The expected values place the owner's client origin at screen (100, 100): the child sits at
  // (5, 5) in it, so client x 1 becomes 100 + 5 + 1 = 106 and screen y 107 becomes 2.
  EXPECT_EQ(ClientToScreen(child, {1, 2}).x, 100 + 5 + 1);
  EXPECT_EQ(ScreenToClient(child, {106, 107}).y, 107 - 100 - 5);
  Log().clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(child));
  // One Destroy each for the owner, the owned window and the child.
  EXPECT_EQ(Only({msg::Destroy}).size(), 3u);
}

// Destroys itself while handling a press it took the capture for; its Destroy handler makes
// a child and an owned window under it.
WindowHandle g_made_in_destroy[2] = {0, 0};
// Logs every message it receives, so the test can show that nothing reached it after destruction.
LResult SelfDestroying(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  Log().push_back({window, message, wparam, lparam});
  if (message == msg::LeftButtonDown) {
    // Capture is taken before destroying, so the test can show that destruction releases it.
    SetCapture(window);
    DestroyWindow(window);
    return 0;
  }
  if (message == msg::Destroy) {
    // Windows created with the dying window as parent, from inside its Destroy handler; the test
    // expects both to be destroyed with it.
    for (int index = 0; index < 2; ++index) {
      WindowCreation creation;
      creation.class_name = "TestWindow";
      creation.rect = {0, 0, 10, 10};
      // Index 0 becomes a child and index 1 a popup under the same parent.
      creation.style = index == 0 ? style::Child : style::Popup;
      creation.parent = window;
      g_made_in_destroy[index] = CreateWindow(creation);
    }
  }
  return DefaultWindowProc(window, message, wparam, lparam);
}

TEST_F(WindowProcedureTest, AWindowDestroyedInsideItsOwnHandlerTakesItsStateAndLateInputAlong) {
  RegisterWindowClass({"SelfDestroying", 0, &SelfDestroying, 0});
  const WindowHandle window = MakeWindow({100, 100, 200, 200}, 0, "SelfDestroying");
  ShowWindow(window, ShowCommand::ShowNormal);
  // The 10 ms timer is due well within the 50 ms advanced below, yet no Timer message may reach
  // the destroyed window.
  SetTimer(window, 1, 10);
  headless::Click(window, 5, 5);  // the release is still queued when the press destroys
  headless::AdvanceTime(50);

  EXPECT_FALSE(IsWindow(window));
  ASSERT_NE(g_made_in_destroy[0], 0u);
  ASSERT_NE(g_made_in_destroy[1], 0u);
  EXPECT_FALSE(IsWindow(g_made_in_destroy[0]));
  EXPECT_FALSE(IsWindow(g_made_in_destroy[1]));
  EXPECT_EQ(GetCapture(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(GetActiveWindow(), 0u);
  // Neither the queued button release nor the timer was delivered to the window after it was gone.
  EXPECT_TRUE(Only({msg::LeftButtonUp, msg::Timer}).empty());
}

// Returning -1 from Create refuses the window; every other message gets 0 without default
// handling.
LResult DestroyInCreate(WindowHandle window, unsigned message, WParam, LParam) {
  if (message == msg::Create) return -1;
  if (message == msg::Close) DestroyWindow(window);  // re-entrant: already being destroyed
  return 0;
}

TEST_F(WindowProcedureTest, CreateRefusedByTheProcedureYieldsNoWindow) {
  RegisterWindowClass({"Refusing", 0, &DestroyInCreate, 0});
  // A refused Create gives the handle 0.
  EXPECT_EQ(MakeWindow({0, 0, 10, 10}, 0, "Refusing"), 0u);
  // The class is still registered after the refused creation, so registering the same name a
  // second time fails.
  EXPECT_FALSE(RegisterWindowClass({"Refusing", 0, &DestroyInCreate, 0}));
}

TEST_F(WindowProcedureTest, DefaultProcedureClosesMinimisesMaximisesAndStoresTheTitle) {
  const WindowHandle window = MakeWindow({100, 100, 300, 200});
  ShowWindow(window, ShowCommand::ShowNormal);
  EXPECT_TRUE(IsWindowVisible(window));

  // The default procedure handles the minimise command and also sets the style::Minimize bit.
  SendMessage(window, msg::SysCommand, SysCommandMinimize, 0);
  EXPECT_TRUE(IsMinimized(window));
  EXPECT_TRUE(GetStyle(window, StyleKind::Style) & style::Minimize);
  SendMessage(window, msg::SysCommand, SysCommandRestore, 0);
  EXPECT_FALSE(IsMinimized(window));

  SendMessage(window, msg::SysCommand, SysCommandMaximize, 0);
  EXPECT_TRUE(IsMaximized(window));
  // Maximising fills the work area; restoring brings back the earlier right edge of 300.
  const Rect work = GetWorkArea();
  EXPECT_EQ(GetWindowRect(window).right, work.right);
  EXPECT_EQ(GetWindowRect(window).bottom, work.bottom);
  SendMessage(window, msg::SysCommand, SysCommandRestore, 0);
  EXPECT_EQ(GetWindowRect(window).right, 300);

  // Non-ASCII text must come back exactly as it was stored.
  EXPECT_TRUE(SetWindowText(window, "磁力 title"));
  EXPECT_EQ(GetWindowText(window), "磁力 title");
  // Called directly, the default procedure answers NcActivate with 1.
  EXPECT_EQ(DefaultWindowProc(window, msg::NcActivate, 0, 0), 1);

  // Close through the default procedure destroys the window.
  SendMessage(window, msg::Close, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowProcedureTest, MoveSendsMoveAlwaysAndSizeOnlyWhenTheSizeChanged) {
  const WindowHandle window = MakeWindow({0, 0, 100, 100});
  Log().clear();
  // The size stays 100 x 100, so only Move is sent.
  MoveWindow(window, {50, 60, 150, 160});
  EXPECT_EQ(Codes(Only({msg::Move, msg::Size})), std::vector<unsigned>{msg::Move});
  Log().clear();
  // The new size is 250 - 50 = 200 by 190 - 60 = 130, carried as width in the low 16 bits of
  // lparam and height in the high bits.
  MoveWindow(window, {50, 60, 250, 190});
  const auto sizes = Only({msg::Size});
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lparam & 0xFFFF, 200);
  EXPECT_EQ(sizes[0].lparam >> 16, 130);
}

TEST_F(WindowProcedureTest, PropertiesAreNamedValuesPerWindow) {
  const WindowHandle first = MakeWindow();
  const WindowHandle second = MakeWindow();
  SetProp(first, "Qv_DirectUI_Host", 11);
  // Setting the same name again overwrites the value; the other window's property is kept apart.
  SetProp(first, "Qv_DirectUI_Host", 12);
  SetProp(second, "Qv_DirectUI_Host", 21);
  EXPECT_EQ(GetProp(first, "Qv_DirectUI_Host"), 12u);
  EXPECT_EQ(GetProp(second, "Qv_DirectUI_Host"), 21u);
  EXPECT_EQ(GetProp(first, "Qv_DirectUI_Sub"), 0u);
  // RemoveProp returns the value it removed, and 0 once the property is gone.
  EXPECT_EQ(RemoveProp(first, "Qv_DirectUI_Host"), 12u);
  EXPECT_EQ(GetProp(first, "Qv_DirectUI_Host"), 0u);
  EXPECT_EQ(RemoveProp(first, "Qv_DirectUI_Host"), 0u);
}

TEST_F(WindowProcedureTest, StyleChangedOnlyForARealChangeWithItsKind) {
  const WindowHandle window = MakeWindow();
  Log().clear();
  const std::uint32_t style_bits = GetStyle(window, StyleKind::Style);
  // Writing back the unchanged bits sends no StyleChanged.
  SetStyle(window, StyleKind::Style, style_bits);
  EXPECT_TRUE(Only({msg::StyleChanged}).empty());
  SetStyle(window, StyleKind::Style, style_bits | style::ThickFrame);
  SetTopmost(window, true);
  const auto changes = Only({msg::StyleChanged});
  ASSERT_EQ(changes.size(), 2u);
  // wparam tells which kind changed: Style for the frame bit, ExStyle for the topmost change.
  EXPECT_EQ(changes[0].wparam, static_cast<WParam>(StyleKind::Style));
  EXPECT_EQ(changes[1].wparam, static_cast<WParam>(StyleKind::ExStyle));
  EXPECT_TRUE(GetStyle(window, StyleKind::ExStyle) & exstyle::Topmost);
}

// Number of Recursing calls active at once; g_deepest keeps the largest value seen.
int g_depth = 0;
int g_deepest = 0;
LResult Recursing(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  if (message != msg::User) return DefaultWindowProc(window, message, wparam, lparam);
  ++g_depth;
  g_deepest = std::max(g_deepest, g_depth);
  // Each level sends wparam - 1 to itself until 0, which returns 100. Every level adds 1, so
  // wparam 5 gives six levels: 100 + 6 = 106.
  const LResult inner = wparam > 0 ? SendMessage(window, msg::User, wparam - 1, 0) : 100;
  --g_depth;
  return inner + 1;
}

// SendMessage calls the procedure on the same stack, so the depth reaches 6 and unwinds back to 0.
TEST_F(WindowProcedureTest, SendReentersTheProcedureDirectly) {
  RegisterWindowClass({"Recursing", 0, &Recursing, 0});
  const WindowHandle window = MakeWindow({0, 0, 10, 10}, 0, "Recursing");
  EXPECT_EQ(SendMessage(window, msg::User, 5, 0), 106);
  EXPECT_EQ(g_deepest, 6);
  EXPECT_EQ(g_depth, 0);
}

}  // namespace
}  // namespace plat::testing
