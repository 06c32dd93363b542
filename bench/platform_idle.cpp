// The message loop does no work while idle, and a worker's post reaches a blocked loop fast.
//   BM_IdleLoopWakeups: a GetMessage blocked for 200 ms with no timers and no input; the
//     counter idle_wakeups is how often it woke before the one post that ends the wait
//     (expected 0).
//   BM_GtkIdleLoopWakeups: the same on the GTK backend with a shown window (needs an X
//     display, e.g. xvfb-run); a sleep is a poll of the GLib main context that may block.
//   BM_PostToGetRoundTrip: a worker posts, the blocked UI thread takes the message and
//     acknowledges; time per round trip.
#include <benchmark/benchmark.h>
#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/headless_test_api.h"
#include "platform/platform.h"

namespace {

void BM_IdleLoopWakeups(benchmark::State& state) {
  plat::Initialize(plat::Backend::Headless);  // real time
  int idle_wakeups = 0;
  for (auto _ : state) {
    const int waits_before = plat::headless::WaitCount();
    std::thread worker([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      plat::PostMessage(0, plat::msg::User, 0, 0);
    });
    plat::Message message;
    plat::GetMessage(message);
    worker.join();
    // One wait is the sleep that the post ended; any other is a wake-up without work.
    idle_wakeups += plat::headless::WaitCount() - waits_before - 1;
  }
  state.counters["idle_wakeups"] = idle_wakeups;
  plat::Shutdown();
}
BENCHMARK(BM_IdleLoopWakeups)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

std::atomic<int> g_gtk_sleeps{0};
GPollFunc g_system_poll = nullptr;
gint CountingPoll(GPollFD* fds, guint count, gint timeout_ms) {
  if (timeout_ms != 0) ++g_gtk_sleeps;
  return g_system_poll(fds, count, timeout_ms);
}

void BM_GtkIdleLoopWakeups(benchmark::State& state) {
  if (!plat::Initialize(plat::Backend::Gtk)) {
    state.SkipWithError("no X display");
    return;
  }
  plat::RegisterWindowClass({"IdleBench", 0, nullptr, 0});
  plat::WindowCreation creation;
  creation.class_name = "IdleBench";
  creation.rect = {100, 100, 580, 484};
  creation.style = plat::style::Popup | plat::style::Visible;
  const plat::WindowHandle window = plat::CreateWindow(creation);
  // Let the window be mapped and exposed before measuring.
  plat::SetTimer(window, 1, 300);
  plat::Message message;
  while (plat::GetMessage(message) && message.message != plat::msg::Timer) {
    plat::DispatchMessage(message);
  }
  plat::KillTimer(window, 1);
  g_system_poll = g_main_context_get_poll_func(nullptr);
  g_main_context_set_poll_func(nullptr, &CountingPoll);
  int idle_wakeups = 0;
  for (auto _ : state) {
    const int sleeps_before = g_gtk_sleeps;
    std::thread worker([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      plat::PostMessage(0, plat::msg::User, 0, 0);
    });
    while (plat::GetMessage(message) && message.message != plat::msg::User) {
      plat::DispatchMessage(message);
    }
    worker.join();
    idle_wakeups += g_gtk_sleeps - sleeps_before - 1;
  }
  state.counters["idle_wakeups"] = idle_wakeups;
  g_main_context_set_poll_func(nullptr, g_system_poll);
  plat::Shutdown();
}
BENCHMARK(BM_GtkIdleLoopWakeups)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PostToGetRoundTrip(benchmark::State& state) {
  plat::Initialize(plat::Backend::Headless);
  std::atomic<int> acknowledged{0};
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    for (int sent = 0; !stop.load(); ++sent) {
      plat::PostMessage(0, plat::msg::User, static_cast<plat::WParam>(sent), 0);
      while (acknowledged.load() <= sent && !stop.load()) std::this_thread::yield();
    }
  });
  plat::Message message;
  for (auto _ : state) {
    plat::GetMessage(message);
    acknowledged.fetch_add(1);
  }
  stop = true;
  worker.join();
  plat::Shutdown();
}
BENCHMARK(BM_PostToGetRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
