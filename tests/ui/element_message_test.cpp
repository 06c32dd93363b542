// Sending and posting element messages, from the UI thread and from workers.

#include <thread>
#include <vector>

#include "ui/element_messages.h"
#include "ui/event_table.h"
#include "ui/posted_message_store.h"
#include "ui_test_fixture.h"

namespace quarn::ui::testing {
namespace {

class ElementMessageTest : public ToolkitTest {
 protected:
  // Every test in this fixture starts with a fresh host window.
  void SetUp() override {
    ToolkitTest::SetUp();
    window = MakeHostWindow();
  }
  plat::WindowHandle window = 0;
};

TEST(EventTableTest, DoubleClickEntriesMatchOnlyMarkedButtonDowns) {
  struct Case {
    unsigned entry;
    unsigned delivered;
    plat::WParam wparam;
    bool matches;
  };
  // A 513 entry matches 513 with or without the marker. A 515 entry matches 513 only when the
  // double-click marker is set, and never matches 515 itself. A 514 entry does not match 513.
  const Case cases[] = {
      {513, 513, 0, true},
      {513, 513, kDoubleClickMarker, true},
      {515, 513, kDoubleClickMarker, true},
      {515, 513, 0, false},
      {515, 515, 0, false},  // 515 itself is never delivered as such
      {514, 513, 0, false},
  };
  for (const Case& c : cases) {
    EventTable table;
    table.Add(c.entry, [](const ElementEvent&) {});
    EXPECT_EQ(table.Match(c.delivered, c.wparam) != nullptr, c.matches)
        << c.entry << " " << c.delivered << " " << c.wparam;
  }
}

TEST(EventTableTest, ReplacingAHandlerKeepsOneEntryPerCode) {
  EventTable table;
  int which = 0;
  table.Add(513, [&](const ElementEvent&) { which = 1; });
  table.Add(10244, [&](const ElementEvent&) { which = 3; });
  // Adding 513 again replaces the first handler, so the table holds 2 entries and the later
  // handler runs.
  table.Add(513, [&](const ElementEvent&) { which = 2; });
  EXPECT_EQ(table.Size(), 2u);
  (*table.Match(513, 0))(ElementEvent{});
  EXPECT_EQ(which, 2);
}

TEST_F(ElementMessageTest, HandlersSeeTheParentAndTheClassProcedureResultIsReturned) {
  ColorElement panel;
  ColorElement child;
  panel.Attach(window, {0, 0, 50, 50});
  child.Attach(panel, {5, 5, 10, 10});
  child.capture_answer = 7;
  ElementEvent seen;
  child.AddEventHandler(code::CaptureQuery, [&](const ElementEvent& event) { seen = event; });
  // The handler sees the event, but the send returns the class procedure's answer of 7.
  EXPECT_EQ(SendElementMessage(child.GetHandle(), code::CaptureQuery, 1, 2), 7);
  EXPECT_EQ(seen.parent, panel.GetHandle());
  EXPECT_EQ(seen.element, child.GetHandle());
  EXPECT_EQ(seen.wparam, 1u);
  EXPECT_EQ(seen.lparam, 2);
  // An empty handle and an unknown handle value both yield 0.
  EXPECT_EQ(SendElementMessage(ElementHandle{}, code::CaptureQuery), 0);
  EXPECT_EQ(SendElementMessage(ElementHandle{12345}, code::CaptureQuery), 0);
}

TEST_F(ElementMessageTest, MessagesPostedFromAWorkerThreadArriveInOrder) {
  ColorElement list;
  list.Attach(window, {0, 0, 50, 50});
  std::vector<plat::WParam> rows;
  list.AddEventHandler(plat::msg::User + 1,
                       [&](const ElementEvent& event) { rows.push_back(event.wparam); });
  const ElementHandle handle = list.GetHandle();
  // The handle is captured by value, and all 100 posts come from the worker thread.
  std::thread worker([handle] {
    for (plat::WParam row = 1; row <= 100; ++row) {
      EXPECT_TRUE(PostElementMessage(handle, plat::msg::User + 1, row, 0));
    }
  });
  worker.join();
  // Posted messages are delivered on the UI thread only when the loop is pumped, and they arrive
  // in posting order.
  Pump();
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], i + 1);
  EXPECT_EQ(PostedMessageStore::Instance().PendingCount(), 0u);
}

TEST_F(ElementMessageTest, ThreadPostToAnElementDestroyedMeanwhileIsDroppedAndFreed) {
  auto list = std::make_unique<ColorElement>();
  list->Attach(window, {0, 0, 50, 50});
  const ElementHandle handle = list->GetHandle();
  std::thread worker([handle] { EXPECT_TRUE(PostElementMessage(handle, plat::msg::User, 1, 0)); });
  worker.join();
  // The element is destroyed after the post but before delivery, so the queued message has no
  // target.
  list.reset();
  Pump();
  EXPECT_EQ(PostedMessageStore::Instance().PendingCount(), 0u);
  // Posting to an element that is already gone fails at once.
  EXPECT_FALSE(PostElementMessage(handle, plat::msg::User, 1, 0));
}

TEST_F(ElementMessageTest, ThreadPostToAWindowDestroyedMeanwhileIsFreed) {
  ColorElement list;
  list.Attach(window, {0, 0, 50, 50});
  const ElementHandle handle = list.GetHandle();
  std::thread worker([handle] { EXPECT_TRUE(PostElementMessage(handle, plat::msg::User, 1, 0)); });
  worker.join();
  // Destroying the window before the Pump must still empty the posted-message store and detach the
  // element.
  plat::DestroyWindow(window);
  Pump();
  EXPECT_EQ(PostedMessageStore::Instance().PendingCount(), 0u);
  EXPECT_FALSE(list.IsAttached());
  EXPECT_EQ(list.CountOf(plat::msg::User), 0);
}

TEST_F(ElementMessageTest, ForgedPostedMessagesFindNothing) {
  ColorElement list;
  list.Attach(window, {0, 0, 50, 50});
  // A host message carrying an lparam that the store never handed out finds nothing and returns 0.
  EXPECT_EQ(plat::SendMessage(window, host_msg::PostedElementMessage, list.GetHandle().value,
                              987654),
            0);
  EXPECT_EQ(list.CountOf(987654), 0);
}

TEST_F(ElementMessageTest, DestroyingAParentDestroysItsChildrenAndClearsHostState) {
  ColorElement panel;
  ColorElement child;
  panel.Attach(window, {0, 0, 50, 50});
  child.Attach(panel, {5, 5, 10, 10});
  UiHost& host = HostOf(window);
  ASSERT_TRUE(host.SetFocusElement(child.GetHandle()));
  const ElementHandle child_handle = child.GetHandle();
  // Destroying the panel also destroys the child and clears the focus and the host's element list.
  panel.Destroy();
  EXPECT_FALSE(child.IsAttached());
  EXPECT_EQ(child.CountOf(code::Destroyed), 1);
  EXPECT_FALSE(host.FocusedElement());
  EXPECT_EQ(host.FirstElement(), nullptr);
  // After destruction the child's handle is stale and any send to it yields 0.
  EXPECT_EQ(SendElementMessage(child_handle, code::Paint), 0);
}

TEST_F(ElementMessageTest, VisibleAndAlphaNotifyOnlyOnChange) {
  ColorElement element;
  element.Attach(window, {0, 0, 10, 10});
  // Making an already visible element visible, or hiding it twice, sends no further notice.
  element.Visible(true);
  element.Visible(false);
  element.Visible(false);
  element.Visible(true);
  EXPECT_EQ(element.CountOf(code::Hidden), 1);
  EXPECT_EQ(element.CountOf(code::Shown), 1);
  // An alpha of 300 is clamped to 255 and notified once.
  element.Alpha(300);
  EXPECT_EQ(element.Alpha(), 255);
  EXPECT_EQ(element.CountOf(code::AlphaChanged), 1);
}

TEST_F(ElementMessageTest, DisablingTheFocusedElementTakesTheFocusAway) {
  ColorElement element;
  element.Attach(window, {0, 0, 10, 10});
  UiHost& host = HostOf(window);
  host.SetFocusElement(element.GetHandle());
  EXPECT_TRUE(element.HasFocus());
  // Disabling the focused element deactivates it and sends MouseLeft, and a disabled element
  // cannot take the focus again.
  element.Disabled(true);
  EXPECT_FALSE(element.HasFocus());
  EXPECT_EQ(element.CountOf(code::Deactivated), 1);
  EXPECT_EQ(element.CountOf(code::MouseLeft), 1);
  EXPECT_FALSE(host.SetFocusElement(element.GetHandle()));
}

TEST_F(ElementMessageTest, TimerMessagesReachTheElementNamedByTheTimerId) {
  ColorElement element;
  element.Attach(window, {0, 0, 10, 10});
  // The timer id is the element's handle value, so the ticks at 100 and 200 ms within 250 ms reach
  // this element twice.
  plat::SetTimer(window, element.GetHandle().value, 100);
  plat::headless::AdvanceTime(250);
  EXPECT_EQ(element.CountOf(code::Timer), 2);
  element.Destroy();  // its timers go with it
  plat::headless::AdvanceTime(250);
  // After Destroy no further ticks are counted.
  EXPECT_EQ(element.CountOf(code::Timer), 2);
}

}  // namespace
}  // namespace quarn::ui::testing
