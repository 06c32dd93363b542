#pragma once
// The running timers: one record per (window, id), due times on the backend's clock. A due
// timer yields one Timer message when the queue is otherwise idle and is then rescheduled a
// full period later, so a slow consumer never piles up ticks.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace plat {

class TimerTable {
 public:
  void Set(WindowHandle window, std::uintptr_t id, unsigned period_ms, TimerProc procedure,
           std::uint32_t now);
  bool Kill(WindowHandle window, std::uintptr_t id);
  void KillAllOf(WindowHandle window);
  void Clear();
  // The earliest timer due at `now` as a Timer message (lparam: its procedure), rescheduled.
  bool TakeDue(std::uint32_t now, Message& message);
  // Milliseconds until the next timer falls due (0 when one is due); empty without timers.
  std::optional<std::uint32_t> TimeToNext(std::uint32_t now) const;
  // Whether the timer exists and still has this procedure (guards dispatch of Timer messages).
  bool HasProcedure(WindowHandle window, std::uintptr_t id, TimerProc procedure) const;

 private:
  struct Timer {
    WindowHandle window;
    std::uintptr_t id;
    std::uint32_t period_ms;
    TimerProc procedure;
    std::uint32_t due;
  };
  std::vector<Timer> m_timers;
};

}  // namespace plat
