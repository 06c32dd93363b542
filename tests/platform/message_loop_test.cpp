// The message queue: nested loops, posts from worker threads, quit, and timers on the
// virtual clock.
#include <atomic>
#include <thread>
#include <vector>

#include "headless_fixture.h"

namespace plat::testing {
namespace {

using MessageLoopTest = HeadlessTest;

// Runs a nested GetMessage loop on User+1 until it takes User+2, as a modal box does.
std::vector<WParam> g_nested_seen;
// Stands in for a modal loop. It pulls from the same queue the outer loop uses.
LResult NestingProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  if (message == msg::User + 1) {
    Message inner;
    while (GetMessage(inner)) {
      g_nested_seen.push_back(inner.wparam);
      // The User+2 message is recorded but never dispatched, so it reaches the log through neither
      // loop.
      if (inner.message == msg::User + 2) break;
      DispatchMessage(inner);
    }
    return 0;
  }
  return LoggingProc(window, message, wparam, lparam);
}

// The outer GetMessage takes User+1. Dispatching it runs the nested loop, which dispatches User 1
// and stops on User+2, leaving User 3 queued.
TEST_F(MessageLoopTest, NestedLoopsTakeMessagesInOrderAndLeaveTheRestToTheOuterLoop) {
  RegisterWindowClass({"Nesting", 0, &NestingProc, 0});
  const WindowHandle window = MakeWindow({0, 0, 10, 10}, 0, "Nesting");
  g_nested_seen.clear();
  PostMessage(window, msg::User + 1, 0, 0);
  PostMessage(window, msg::User, 1, 0);
  PostMessage(window, msg::User + 2, 2, 0);
  PostMessage(window, msg::User, 3, 0);
  Log().clear();

  Message message;
  ASSERT_TRUE(GetMessage(message));
  DispatchMessage(message);  // runs the nested loop
  EXPECT_EQ(g_nested_seen, (std::vector<WParam>{1, 2}));

  // A peek with false leaves the message queued, so the peek with true sees the same wparam 3 and
  // removes it.
  ASSERT_TRUE(PeekMessage(message, false));
  EXPECT_EQ(message.wparam, 3u);
  ASSERT_TRUE(PeekMessage(message, true));
  EXPECT_EQ(message.wparam, 3u);
  EXPECT_FALSE(PeekMessage(message, true));
  // Only wparam 1 was dispatched: User 3 was peeked and removed without dispatch.
  const auto users = Only({msg::User});
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].wparam, 1u);
}

TEST_F(MessageLoopTest, QuitEndsGetMessageWithItsCodeAndPumpLeavesIt) {
  const WindowHandle window = MakeWindow();
  PostMessage(window, msg::User, 0, 0);
  PostQuitMessage(3);
  // Pumping dispatches the one User message and stops at Quit without removing it. GetMessage then
  // returns false with the exit code 3 in wparam.
  EXPECT_EQ(headless::PumpMessages(), 1);
  Message message;
  EXPECT_FALSE(GetMessage(message));
  EXPECT_EQ(message.message, msg::Quit);
  EXPECT_EQ(message.wparam, 3u);
}

// Each worker posts thread messages, with window 0, its own index in wparam and a running count in
// lparam.
TEST_F(MessageLoopTest, ThreadPostsFromManyWorkersAreAllDeliveredInOrderPerWorker) {
  constexpr int kWorkers = 8;
  constexpr int kPerWorker = 2000;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kWorkers; ++worker) {
    workers.emplace_back([worker] {
      for (int index = 0; index < kPerWorker; ++index)
        PostMessage(0, msg::User, static_cast<WParam>(worker), index);
    });
  }
  // Every worker starts at -1, so its first message must carry 0 and each later one exactly one
  // more.
  std::vector<LParam> last(kWorkers, -1);
  bool in_order = true;
  for (int received = 0; received < kWorkers * kPerWorker; ++received) {
    Message message;
    ASSERT_TRUE(GetMessage(message));  // blocks until a worker's post wakes it
    ASSERT_EQ(message.message, msg::User);
    in_order = in_order && message.lparam == last[message.wparam] + 1;
    last[message.wparam] = message.lparam;
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(in_order);
  Message extra;
  // Exactly kWorkers * kPerWorker = 16000 messages arrive; nothing is left over or duplicated.
  EXPECT_FALSE(PeekMessage(extra, true));
}

TEST_F(MessageLoopTest, ThreadPostWakesABlockedGetMessageOnRealTime) {
  // Reinitializing without UseVirtualClock puts the layer on real time, so GetMessage truly blocks
  // until the 20 ms post.
  Shutdown();
  ASSERT_TRUE(Initialize(Backend::Headless));  // real clock
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(0, msg::User, 9, 0);
  });
  Message message;
  ASSERT_TRUE(GetMessage(message));
  worker.join();
  EXPECT_EQ(message.wparam, 9u);
}

// Ticks are logged during AdvanceTime itself, without a pump. With a 50 ms period, 49 ms gives
// none and 50 ms gives one. The next 200 ms adds ticks at 100, 150, 200 and 250: five in all.
TEST_F(MessageLoopTest, TimersTickByPeriodRestartAndStop) {
  const WindowHandle window = MakeWindow();
  Log().clear();
  SetTimer(window, 7, 50);
  headless::AdvanceTime(49);
  EXPECT_TRUE(Only({msg::Timer}).empty());
  headless::AdvanceTime(1);
  EXPECT_EQ(Only({msg::Timer}).size(), 1u);
  headless::AdvanceTime(200);
  EXPECT_EQ(Only({msg::Timer}).size(), 5u);
  EXPECT_EQ(Only({msg::Timer}).back().wparam, 7u);

  // Setting it again restarts the period from now.
  headless::AdvanceTime(30);
  // Reset at 280 ms. The old schedule would have ticked at 300, but the count is still 5 at 310;
  // the next tick comes at 280 + 50 = 330.
  SetTimer(window, 7, 50);
  headless::AdvanceTime(30);
  EXPECT_EQ(Only({msg::Timer}).size(), 5u);
  headless::AdvanceTime(20);
  EXPECT_EQ(Only({msg::Timer}).size(), 6u);

  // Killing a timer succeeds once; a second kill finds nothing.
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  headless::AdvanceTime(500);
  EXPECT_EQ(Only({msg::Timer}).size(), 6u);
}

TEST_F(MessageLoopTest, ALateLoopGetsOneTickPerTimerNotABacklog) {
  Shutdown();
  ASSERT_TRUE(Initialize(Backend::Headless));  // real clock
  // After reinitializing, the class must be registered again before MakeWindow.
  RegisterWindowClass({kClass, 0, &LoggingProc, 0});
  const WindowHandle window = MakeWindow();
  SetTimer(window, 1, 50);
  // At 130 ms, the ticks due at 50 and 100 are both late, yet the queue holds a single Timer.
  std::this_thread::sleep_for(std::chrono::milliseconds(130));  // two periods missed
  Message first;
  Message peeked_again;
  ASSERT_TRUE(PeekMessage(first, false));
  ASSERT_TRUE(PeekMessage(peeked_again, false));
  EXPECT_EQ(first.message, msg::Timer);
  EXPECT_EQ(peeked_again.message, msg::Timer);
  Message taken;
  ASSERT_TRUE(PeekMessage(taken, true));
  EXPECT_EQ(taken.message, msg::Timer);
  EXPECT_FALSE(PeekMessage(taken, true));  // the missed periods do not pile up
}

std::vector<std::uintptr_t> g_timer_calls;
// Collects timer ids so the test can tell procedure calls apart from window messages.
void RecordingTimerProc(WindowHandle, unsigned message, std::uintptr_t id, std::uint32_t) {
  if (message == msg::Timer) g_timer_calls.push_back(id);
}

TEST_F(MessageLoopTest, TimerProceduresAreCalledAndAStrayTimerPostCallsNothing) {
  const WindowHandle window = MakeWindow();
  g_timer_calls.clear();
  SetTimer(window, 3, 20, &RecordingTimerProc);
  Log().clear();
  // With a 20 ms period, 45 ms covers ticks at 20 and 40: two calls.
  headless::AdvanceTime(45);
  EXPECT_EQ(g_timer_calls, (std::vector<std::uintptr_t>{3, 3}));
  EXPECT_TRUE(Only({msg::Timer}).empty());  // the procedure, not the window, got them

  // A posted Timer naming a procedure that is no timer of ours must not become a call.
  KillTimer(window, 3);
  // The timer is gone, so this Timer with a procedure pointer in lparam matches no live timer, and
  // the count stays at 2.
  PostMessage(window, msg::Timer, 3, reinterpret_cast<LParam>(&RecordingTimerProc));
  headless::PumpMessages();
  EXPECT_EQ(g_timer_calls.size(), 2u);
}

// With no message queued on the virtual clock, GetMessage moves time straight to the timer's due
// point, exactly 250 ms on.
TEST_F(MessageLoopTest, GetMessageOnTheVirtualClockJumpsToTheNextTimer) {
  const WindowHandle window = MakeWindow();
  SetTimer(window, 1, 250);
  const std::uint32_t start = TickCount();
  Message message;
  ASSERT_TRUE(GetMessage(message));
  EXPECT_EQ(message.message, msg::Timer);
  EXPECT_EQ(TickCount() - start, 250u);
}

}  // namespace
}  // namespace plat::testing
