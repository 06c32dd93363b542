// How the host routes mouse and keyboard input to elements and handlers.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui_test_fixture.h"

namespace quarn::ui::testing {
namespace {

using plat::headless::Click;
using plat::headless::DoubleClick;
using plat::headless::KeyPress;
using plat::headless::MouseDown;
using plat::headless::MouseMove;
using plat::headless::MouseUp;

// Each test starts with a shown 200 x 120 host window from MakeHostWindow. `host` points at the
// UiHost owned by the fixture's m_hosts and is found through the window property.
class HostRoutingTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = MakeHostWindow();
    host = &HostOf(window);
    host->Show();
    // Show's own messages are handled here, before a test sends input.
    Pump();
  }

  std::vector<ElementHandle> clicked;
  plat::WindowHandle window = 0;
  UiHost* host = nullptr;
};

TEST_F(HostRoutingTest, DoubleClickReachesHandlersUnder513AndOnlyMarkedOnesUnder515) {
  struct Case {
    unsigned registered_code;
    int expected_calls;
    std::vector<plat::WParam> expected_wparams;
  };
  // A handler for LeftButtonDown runs for both presses of a double click: the second press carries
  // kDoubleClickMarker in wparam. A handler for LeftButtonDoubleClick runs only for the marked
  // press.
  for (const Case& c : {Case{code::LeftButtonDown, 2, {0, kDoubleClickMarker}},
                        Case{code::LeftButtonDoubleClick, 1, {kDoubleClickMarker}}}) {
    ColorElement button;
    button.Attach(window, {10, 10, 40, 20});
    std::vector<plat::WParam> seen;
    button.AddEventHandler(c.registered_code,
                           [&](const ElementEvent& event) { seen.push_back(event.wparam); });
    DoubleClick(window, 20, 15);
    Pump();
    EXPECT_EQ(static_cast<int>(seen.size()), c.expected_calls) << c.registered_code;
    // wparam of the plain press carries mouse-key bits; only the marker matters here.
    if (!seen.empty()) {
      EXPECT_EQ(seen.back(), kDoubleClickMarker);
    }
    // In both cases the element's own procedure sees two LeftButtonDown codes; only the handler
    // table filters on the code.
    EXPECT_EQ(button.CountOf(code::LeftButtonDown), 2);
  }
}

TEST_F(HostRoutingTest, SecondHandlerForACodeReplacesTheFirst) {
  ColorElement button;
  button.Attach(window, {10, 10, 40, 20});
  std::string calls;
  // Only one handler is kept per code, so this registration is replaced by the next one.
  button.AddEventHandler(code::Clicked, [&](const ElementEvent&) { calls += "first "; });
  button.AddEventHandler(code::Clicked, [&](const ElementEvent&) { calls += "second "; });
  Click(window, 20, 15);
  Pump();
  EXPECT_EQ(calls, "second ");
}

TEST_F(HostRoutingTest, PressInsideReleaseOutsideLeavesInsteadOfClicking) {
  struct Case {
    int release_x;
    int clicked_codes;
    int clicked_handler_calls;
  };
  // The button spans x 10..50. A release at 20 is inside and gives one Clicked code and one
  // handler call. A release at 150 is outside, so there is no click and the button gets at least
  // one MouseLeft.
  for (const Case& c : {Case{20, 1, 1}, Case{150, 0, 0}}) {
    ColorElement button;
    button.Attach(window, {10, 10, 40, 20});
    int handler_calls = 0;
    // Each iteration replaces the host's click handler; the check inside makes sure the event
    // names this iteration's button.
    host->SetClickHandler([&](const HostEvent& event) {
      EXPECT_EQ(event.element, button.GetHandle());
      ++handler_calls;
    });
    MouseMove(window, 20, 15);
    MouseDown(window, 20, 15);
    MouseMove(window, c.release_x, 15);
    MouseUp(window, c.release_x, 15);
    Pump();
    EXPECT_EQ(button.CountOf(code::Clicked), c.clicked_codes) << c.release_x;
    EXPECT_EQ(handler_calls, c.clicked_handler_calls) << c.release_x;
    if (c.clicked_codes == 0) {
      EXPECT_GE(button.CountOf(code::MouseLeft), 1);
    }
    // Capture is released after the button comes up, whether or not the release was inside.
    EXPECT_FALSE(host->CapturedElement());
  }
}

TEST_F(HostRoutingTest, MouseClickFocusesAndCallsFocusAndPressHandlersWithKind) {
  ColorElement first;
  ColorElement second;
  first.Attach(window, {10, 10, 40, 20});
  second.Attach(window, {60, 10, 40, 20});
  std::vector<std::string> events;
  host->SetPressedHandler([&](const HostEvent& e) { events.push_back("pressed"); (void)e; });
  host->SetFocusGainedHandler([&](const HostEvent& e) {
    events.push_back(e.element == second.GetHandle() ? "gained second" : "gained first");
  });
  host->SetFocusLostHandler([&](const HostEvent&) { events.push_back("lost"); });
  Click(window, 20, 15);
  Click(window, 70, 15);
  Pump();
  // The press handler runs before focus moves. On the second click, focus is first lost by `first`
  // and then gained by `second`, and `first` gets code::Deactivated.
  EXPECT_EQ(events, (std::vector<std::string>{"pressed", "gained first", "pressed", "lost",
                                              "gained second"}));
  EXPECT_EQ(host->FocusedElement(), second.GetHandle());
  EXPECT_EQ(first.CountOf(code::Deactivated), 1);
}

TEST_F(HostRoutingTest, PressOnEmptyAreaDragsTheWindowOnlyWithDragAnywhere) {
  for (const bool drag_anywhere : {true, false}) {
    HostOptions options;
    options.drag_anywhere = drag_anywhere;
    const plat::WindowHandle other = MakeHostWindow(options);
    UiHost& other_host = HostOf(other);
    other_host.Show();
    ColorElement button;
    button.Attach(other, {10, 10, 40, 20});
    int drags = 0;
    // The hook counts NcLeftButtonDown with HitCaption, which the host sends to start a window
    // drag. Returning -1 lets the host go on handling the message, as the close test shows.
    other_host.SetMessageHook([&](plat::WindowHandle, unsigned message, plat::WParam wparam,
                                  plat::LParam) -> plat::LResult {
      if (message == plat::msg::NcLeftButtonDown && wparam == plat::HitCaption) ++drags;
      return -1;
    });
    // (150, 80) lies outside the button at x 10..50, y 10..30, so this press lands on empty area.
    MouseDown(other, 150, 80);
    MouseUp(other, 150, 80);
    Click(other, 20, 15);  // a press on an element never drags
    Pump();
    EXPECT_EQ(drags, drag_anywhere ? 1 : 0);
  }
}

TEST_F(HostRoutingTest, CloseHookDecidesWhetherTheWindowCloses) {
  // A hook result of 0 for Close keeps the window open and visible. -1 lets it close: the window
  // is destroyed, its host property is gone and the host reports window 0.
  for (const plat::LResult hook_result : {plat::LResult{0}, plat::LResult{-1}}) {
    const plat::WindowHandle other = MakeHostWindow();
    UiHost& other_host = HostOf(other);
    other_host.Show();
    other_host.SetMessageHook(
        [&](plat::WindowHandle, unsigned message, plat::WParam, plat::LParam) -> plat::LResult {
          return message == plat::msg::Close ? hook_result : -1;
        });
    plat::PostMessage(other, plat::msg::Close, 0, 0);
    // Moving the virtual clock on by 1000 ms delivers the posted Close and whatever follows it,
    // with no real waiting.
    plat::headless::AdvanceTime(1000);
    if (hook_result == 0) {
      EXPECT_TRUE(plat::IsWindow(other));
      EXPECT_TRUE(plat::IsWindowVisible(other));
    } else {
      EXPECT_FALSE(plat::IsWindow(other));
      EXPECT_EQ(UiHost::FromWindow(other), nullptr);
      EXPECT_EQ(other_host.Window(), 0u);
    }
  }
}

TEST_F(HostRoutingTest, TabMovesThroughFocusableElementsAndWraps) {
  ColorElement first;
  ColorElement label;  // not focusable: Tab passes it by
  ColorElement hidden;
  ColorElement last;
  first.Attach(window, {10, 10, 20, 20});
  label.Attach(window, {40, 10, 20, 20});
  label.Focusable(false);
  hidden.Attach(window, {70, 10, 20, 20});
  hidden.Visible(false);
  last.Attach(window, {100, 10, 20, 20});
  std::vector<ElementHandle> focus;
  // Tab skips `label` (not focusable) and `hidden` (invisible). After `last` it wraps back to
  // `first`, so three presses give first, last, first.
  for (int press = 0; press < 3; ++press) {
    KeyPress(plat::key::Tab);
    Pump();
    focus.push_back(host->FocusedElement());
  }
  EXPECT_EQ(focus, (std::vector<ElementHandle>{first.GetHandle(), last.GetHandle(),
                                               first.GetHandle()}));
  EXPECT_EQ(first.TabOrder(), 1);
  EXPECT_EQ(last.TabOrder(), 2);
  // Only the focusable elements that Tab reaches are numbered, from 1; the label's tab order is 0.
  EXPECT_EQ(label.TabOrder(), 0);
}

TEST_F(HostRoutingTest, TabEntersGroupsButSkipsTheFocusedElementsOwnParts) {
  ColorElement panel;  // a group that is not itself a Tab stop
  ColorElement in_panel;
  ColorElement list;   // a focusable control with a part of its own
  ColorElement list_part;
  panel.Attach(window, {0, 0, 100, 50});
  panel.Focusable(false);
  in_panel.Attach(panel, {10, 10, 20, 20});
  list.Attach(window, {0, 60, 100, 50});
  // list_part is a child of `list`. The third Tab skips it because it belongs to the focused
  // element, and wraps to in_panel. in_panel is reached even though its parent panel is not a Tab
  // stop.
  list_part.Attach(list, {80, 60, 20, 50});
  std::vector<ElementHandle> focus;
  for (int press = 0; press < 3; ++press) {
    KeyPress(plat::key::Tab);
    Pump();
    focus.push_back(host->FocusedElement());
  }
  EXPECT_EQ(focus, (std::vector<ElementHandle>{in_panel.GetHandle(), list.GetHandle(),
                                               in_panel.GetHandle()}));
}

TEST_F(HostRoutingTest, TabWithoutFocusableElementsLeavesTheFocusAlone) {
  ColorElement label;
  label.Attach(window, {10, 10, 20, 20});
  label.Focusable(false);
  KeyPress(plat::key::Tab);
  Pump();
  // With no focusable element, Tab sets no focus at all.
  EXPECT_FALSE(host->FocusedElement());
}

TEST_F(HostRoutingTest, EnterAndSpaceActivateOnlyAVisibleEnabledFocusedElement) {
  struct Case {
    const char* name;
    bool hide;
    bool disable;
    int expected_clicks;
  };
  // Space and Return each activate the normal button once, giving 2 clicks. Hiding or disabling
  // the button after it has the focus stops both.
  for (const Case& c : {Case{"normal", false, false, 2}, Case{"hidden", true, false, 0},
                        Case{"disabled", false, true, 0}}) {
    ColorElement button;
    button.Attach(window, {10, 10, 40, 20});
    // Focus is given before hiding or disabling, so each case tests the button's state at key time
    // rather than a refused SetFocusElement.
    ASSERT_TRUE(host->SetFocusElement(button.GetHandle()));
    int handler_calls = 0;
    host->SetClickHandler([&](const HostEvent& event) {
      // A keyboard activation reaches the click handler with wparam 0.
      EXPECT_EQ(event.wparam, 0u);
      ++handler_calls;
    });
    if (c.hide) button.Visible(false);
    if (c.disable) button.Disabled(true);
    KeyPress(plat::key::Space);
    KeyPress(plat::key::Return);
    Pump();
    EXPECT_EQ(button.CountOf(code::Clicked), c.expected_clicks) << c.name;
    EXPECT_EQ(handler_calls, c.expected_clicks) << c.name;
  }
}

TEST_F(HostRoutingTest, FocusedElementThatHandlesAKeyKeepsItFromTheHost) {
  ColorElement edit;
  ColorElement other;
  edit.Attach(window, {10, 10, 40, 20});
  other.Attach(window, {60, 10, 40, 20});
  // With key_answer 0, ColorElement returns 0 for KeyDown, which the host treats as handled. Tab
  // then does not move the focus and Space does not click.
  edit.key_answer = 0;
  host->SetFocusElement(edit.GetHandle());
  KeyPress(plat::key::Tab);
  KeyPress(plat::key::Space);
  Pump();
  EXPECT_EQ(host->FocusedElement(), edit.GetHandle());
  EXPECT_EQ(edit.CountOf(code::Clicked), 0);
  // KeyUp still reaches the element twice, once for each press, even though its KeyDown was
  // handled.
  EXPECT_EQ(edit.CountOf(plat::msg::KeyUp), 2);

  // Handled is handled, even when the element went away while handling it.
  auto closing = std::make_unique<ColorElement>();
  closing->Attach(window, {110, 10, 40, 20});
  closing->key_answer = 0;
  // The element deletes itself while handling KeyDown; the host must not touch it afterwards, and
  // the focus ends up empty.
  closing->AddEventHandler(plat::msg::KeyDown, [&](const ElementEvent&) { closing.reset(); });
  host->SetFocusElement(closing->GetHandle());
  KeyPress(plat::key::Tab);
  Pump();
  EXPECT_EQ(closing, nullptr);
  EXPECT_FALSE(host->FocusedElement());
}

TEST_F(HostRoutingTest, AcceleratorActivatesTheFirstVisibleRegisteredElement) {
  ColorElement hidden_save;
  ColorElement save;
  ColorElement elsewhere;
  hidden_save.Attach(window, {10, 10, 40, 20});
  save.Attach(window, {60, 10, 40, 20});
  elsewhere.Attach(MakeHostWindow(), {10, 10, 40, 20});
  // The message carries the element handle in wparam and the character in lparam. `elsewhere`
  // belongs to another host's window, so this host does not activate it.
  plat::SendMessage(window, host_msg::RegisterAccelerator, elsewhere.GetHandle().value, 'S');
  plat::SendMessage(window, host_msg::RegisterAccelerator, hidden_save.GetHandle().value, 'S');
  plat::SendMessage(window, host_msg::RegisterAccelerator, save.GetHandle().value, 'S');
  hidden_save.Visible(false);
  std::vector<plat::WParam> element_wparams;
  save.AddEventHandler(code::Clicked,
                       [&](const ElementEvent& event) { element_wparams.push_back(event.wparam); });
  plat::WParam handler_wparam = 0;
  host->SetClickHandler([&](const HostEvent& event) { handler_wparam = event.wparam; });
  // An upper-case 'S' registration matches the typed 's'. hidden_save was registered first but is
  // hidden, so `save` is the one activated.
  EXPECT_EQ(plat::SendMessage(window, plat::msg::SysChar, 's', 0), 0);
  EXPECT_EQ(save.CountOf(code::Clicked), 1);
  // The element hears a keyboard activation (wparam 0); the handler gets the typed character.
  EXPECT_EQ(element_wparams, std::vector<plat::WParam>{0});
  EXPECT_EQ(handler_wparam, plat::WParam{'s'});
  EXPECT_EQ(hidden_save.CountOf(code::Clicked), 0);
  EXPECT_EQ(elsewhere.CountOf(code::Clicked), 0);
  // Character 0 removes the entry.
  plat::SendMessage(window, host_msg::RegisterAccelerator, save.GetHandle().value, 0);
  // After the entry is removed, the same key no longer clicks `save`.
  plat::SendMessage(window, plat::msg::SysChar, 's', 0);
  EXPECT_EQ(save.CountOf(code::Clicked), 1);
}

TEST_F(HostRoutingTest, HoverChangesSendEnterAndLeaveAndFollowTheTooltip) {
  ColorElement first;
  ColorElement second;
  first.Attach(window, {10, 10, 40, 20});
  second.Attach(window, {60, 10, 40, 20});
  second.TooltipText("tip");
  std::vector<std::string> events;
  host->SetMouseEnterHandler([&](const HostEvent&) { events.push_back("enter"); });
  host->SetMouseLeaveHandler([&](const HostEvent&) { events.push_back("leave"); });
  // Moving from `first` to `second` gives enter, leave, enter, and the hover element ends as
  // `second`.
  MouseMove(window, 20, 15);
  MouseMove(window, 70, 15);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave", "enter"}));
  EXPECT_EQ(host->HoverElement(), second.GetHandle());
  EXPECT_EQ(second.CountOf(code::MouseEntered), 1);
  // 600 ms of virtual time is enough for the tooltip to appear with second's text. Leaving every
  // window hides it and clears the hover element.
  plat::headless::AdvanceTime(600);
  ASSERT_NE(host->Tooltip(), nullptr);
  EXPECT_TRUE(host->Tooltip()->IsShown());
  EXPECT_EQ(host->Tooltip()->Text(), "tip");
  plat::headless::MouseLeaveAll();
  Pump();
  EXPECT_FALSE(host->HoverElement());
  EXPECT_FALSE(host->Tooltip()->IsShown());
}

TEST_F(HostRoutingTest, HitTestFindsTheDeepestTopmostEnabledElement) {
  ColorElement panel;
  ColorElement child;
  ColorElement over;
  ColorElement disabled_on_top;
  panel.Attach(window, {0, 0, 100, 100});
  child.Attach(panel, {10, 10, 20, 20});
  over.Attach(window, {50, 50, 20, 20});
  // disabled_on_top is attached last over child's rectangle, but it is disabled, so the hit test
  // passes through it to the deepest enabled element, `child`.
  disabled_on_top.Attach(window, {10, 10, 20, 20});
  disabled_on_top.Disabled(true);
  EXPECT_EQ(host->HitTest(15, 15), &child);
  EXPECT_EQ(host->HitTest(55, 55), &over);
  // (5, 5) lies inside the panel but outside its child.
  EXPECT_EQ(host->HitTest(5, 5), &panel);
  EXPECT_EQ(host->HitTest(150, 5), nullptr);
  EXPECT_EQ(host->HitTest(100, 50), nullptr);  // the right edge is outside
}

TEST_F(HostRoutingTest, LeftChangesSmallerThanTheToleranceNeitherMoveNorRepaint) {
  ColorElement element;
  element.Attach(window, {10, 10, 40, 20});
  const int paints = element.CountOf(code::Paint);
  // 10.00000001f is stored as exactly 10.0f. The next call moves by half of kPositionTolerance.
  // Neither change moves or repaints the element.
  element.Left(10.00000001f);
  element.Left(10.0f + UiElement::kPositionTolerance / 2);
  EXPECT_EQ(element.CountOf(code::Paint), paints);
  EXPECT_FLOAT_EQ(element.Left(), 10.0f);
  // A change larger than the tolerance moves the element and repaints it once.
  element.Left(12.5f);
  EXPECT_EQ(element.CountOf(code::Paint), paints + 1);
  EXPECT_FLOAT_EQ(element.GetRect().left, 12.5f);
}

TEST_F(HostRoutingTest, HandlerThatDestroysItsElementIsSafe) {
  auto button = std::make_unique<ColorElement>();
  button->Attach(window, {10, 10, 40, 20});
  // The handler deletes the element during its own press. The host must then drop its capture and
  // hover references to it.
  button->AddEventHandler(code::LeftButtonDown, [&](const ElementEvent&) { button.reset(); });
  Click(window, 20, 15);
  Pump();
  EXPECT_EQ(button, nullptr);
  EXPECT_FALSE(host->CapturedElement());
  EXPECT_FALSE(host->HoverElement());
}

TEST_F(HostRoutingTest, ElementsOfAnotherWindowCannotBecomeParents) {
  const plat::WindowHandle other = MakeHostWindow();
  ColorElement foreign;
  foreign.Attach(other, {0, 0, 10, 10});
  ColorElement element;
  // The parent belongs to another window, so Attach fails and leaves the element detached.
  EXPECT_FALSE(element.Attach(window, {0, 0, 10, 10}, {}, foreign.GetHandle()));
  EXPECT_FALSE(element.IsAttached());
  EXPECT_TRUE(element.Attach(window, {0, 0, 10, 10}));
  EXPECT_FALSE(element.SetParentElement(foreign.GetHandle()));
  // Attach on an element that is already attached is refused.
  EXPECT_FALSE(element.Attach(window, {0, 0, 10, 10}));  // already attached
}

TEST_F(HostRoutingTest, AttachIsRefusedForNonWindowsAndWindowsAlreadyHosted) {
  UiHost second;
  // Handle 0 and an already hosted window are both refused, and the first host keeps the window.
  EXPECT_FALSE(second.Attach(0));
  EXPECT_FALSE(second.Attach(window));
  EXPECT_EQ(UiHost::FromWindow(window), host);
}

TEST_F(HostRoutingTest, HandlerThatDestroysItsHostIsSafe) {
  // Each case installs one host handler that deletes the host object while it runs; the
  // input that follows must neither crash nor reach the deleted host.
  using Install = void (*)(UiHost&, HostEventHandler);
  // Each entry installs a deleting handler through a different host setter. The last entry does it
  // through a hook on the window's SetFocus message.
  const std::vector<std::pair<const char*, Install>> cases = {
      {"pressed", [](UiHost& h, HostEventHandler f) { h.SetPressedHandler(std::move(f)); }},
      {"released", [](UiHost& h, HostEventHandler f) { h.SetReleasedHandler(std::move(f)); }},
      {"clicked", [](UiHost& h, HostEventHandler f) { h.SetClickHandler(std::move(f)); }},
      {"double", [](UiHost& h, HostEventHandler f) { h.SetDoubleClickHandler(std::move(f)); }},
      {"entered", [](UiHost& h, HostEventHandler f) { h.SetMouseEnterHandler(std::move(f)); }},
      {"left", [](UiHost& h, HostEventHandler f) { h.SetMouseLeaveHandler(std::move(f)); }},
      {"gained", [](UiHost& h, HostEventHandler f) { h.SetFocusGainedHandler(std::move(f)); }},
      {"lost", [](UiHost& h, HostEventHandler f) { h.SetFocusLostHandler(std::move(f)); }},
      {"right", [](UiHost& h, HostEventHandler f) { h.SetRightDownHandler(std::move(f)); }},
      {"window focus",
       [](UiHost& h, HostEventHandler f) {
         // The press gives the window the keyboard focus before it reaches any element.
         h.SetMessageHook([f](plat::WindowHandle, unsigned message, plat::WParam,
                              plat::LParam) -> plat::LResult {
           if (message == plat::msg::SetFocus) f(HostEvent{});
           return -1;
         });
       }},
  };
  for (const auto& [name, install] : cases) {
    plat::WindowCreation creation;
    creation.class_name = kHostClassName;
    creation.rect = {100, 100, 300, 220};
    // The window is created here and owned by the loop rather than by the fixture, so the handler
    // can delete its host through own_host.
    const plat::WindowHandle own = plat::CreateWindow(creation);
    auto own_host = std::make_unique<UiHost>();
    ASSERT_TRUE(own_host->Attach(own));
    own_host->Show();
    ColorElement first;
    ColorElement second;
    first.Attach(own, {10, 10, 40, 20});
    second.Attach(own, {60, 10, 40, 20});
    // If no handler deletes the host earlier, the Tab KeyDown at the end does. own_host is
    // therefore null at the end of every case.
    own_host->SetMessageHook([&](plat::WindowHandle, unsigned message, plat::WParam,
                                 plat::LParam) -> plat::LResult {
      if (message == plat::msg::KeyDown) own_host.reset();
      return -1;
    });
    int calls = 0;
    install(*own_host, [&](const HostEvent&) {
      ++calls;
      own_host.reset();
    });
    plat::SetFocus(window);  // the first press takes the keyboard focus back
    // The input sequence gives every handler kind a chance to run: hover moves, a left click, a
    // double click, a move to `second`, another click, a press and release with the extra true
    // argument, leaving every window, and Tab.
    MouseMove(own, 20, 15);
    Click(own, 20, 15);
    DoubleClick(own, 20, 15);
    MouseMove(own, 70, 15);
    Click(own, 70, 15);
    MouseDown(own, 70, 15, true);
    MouseUp(own, 70, 15, true);
    plat::headless::MouseLeaveAll();
    KeyPress(plat::key::Tab);
    Pump();
    // Exactly one call shows that no handler ran on the deleted host. The detached `first` shows
    // that deleting a host detaches its elements.
    EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(own_host, nullptr) << name;
    EXPECT_EQ(UiHost::FromWindow(own), nullptr) << name;
    EXPECT_FALSE(first.IsAttached()) << name;
    plat::DestroyWindow(own);
  }
}

TEST_F(HostRoutingTest, ElementDeletedByItsOwnNotificationIsSafe) {
  using Change = void (*)(UiElement&);
  // Each change makes the element send itself the paired notification. The handler deletes the
  // element while `change` is still running on it.
  const std::vector<std::pair<unsigned, Change>> cases = {
      {code::Hidden, [](UiElement& e) { e.Visible(false); }},
      {code::MouseLeft, [](UiElement& e) { e.Disabled(true); }},
      {code::AlphaChanged, [](UiElement& e) { e.Alpha(128); }},
      {code::FocusQuery, [](UiElement& e) { e.HasFocus(); }},
  };
  for (const auto& [notification, change] : cases) {
    auto element = std::make_unique<ColorElement>();
    element->Attach(window, {10, 10, 40, 20});
    element->AddEventHandler(notification, [&](const ElementEvent&) { element.reset(); });
    // `*element` is deleted inside this call, so only the unique_ptr is checked afterwards.
    change(*element);
    Pump();
    EXPECT_EQ(element, nullptr) << notification;
  }
}

}  // namespace
}  // namespace quarn::ui::testing
