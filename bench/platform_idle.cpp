// The message loop does no work while idle, and a worker's post reaches a blocked loop fast.
//   BM_IdleLoopWakeups: a GetMessage blocked for 200 ms with no timers and no input; the
//     counter idle_wakeups is how often it woke before the one post that ends the wait
//     (expected 0).
//   BM_PostToGetRoundTrip: a worker posts, the blocked UI thread takes the message and
//     acknowledges; time per round trip.
#include <benchmark/benchmark.h>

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
