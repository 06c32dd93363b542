/*
 * Keeps the running timers in a vector searched linearly by window and id. Set adds or restarts a
 * timer, TakeDue hands out the most overdue one as a message and moves its due time forward, and
 * TimeToNext tells the idle loop how long it may wait. Due times are on a wrapping 32-bit clock,
 * so all comparisons go through Until rather than comparing raw values.
 */
#include "platform/timer_table.h"

#include <algorithm>
#include <cstdint>

namespace plat {
namespace {

// Signed distance on the wrapping 32-bit millisecond clock.
std::int32_t Until(std::uint32_t due, std::uint32_t now) {
  // Example: due 5 and now 0xFFFFFFFE give 7, so a timer set just before the wrap is still 7 ms
  // away rather than overdue.
  return static_cast<std::int32_t>(due - now);
}

}  // namespace

void TimerTable::Set(WindowHandle window, std::uintptr_t id, unsigned period_ms,
                     TimerProc procedure, std::uint32_t now) {
  // A zero period would fire on every idle check; one millisecond is the finest we keep.
  const std::uint32_t period = std::max(1u, period_ms);
  for (Timer& timer : m_timers) {
    if (timer.window == window && timer.id == id) {
      // Setting an existing (window, id) replaces its procedure and period and restarts its count
      // from now.
      timer = {window, id, period, procedure, now + period};
      return;
    }
  }
  m_timers.push_back({window, id, period, procedure, now + period});
}

bool TimerTable::Kill(WindowHandle window, std::uintptr_t id) {
  const auto found = std::find_if(m_timers.begin(), m_timers.end(), [&](const Timer& timer) {
    return timer.window == window && timer.id == id;
  });
  if (found == m_timers.end()) return false;
  m_timers.erase(found);
  return true;
}

void TimerTable::KillAllOf(WindowHandle window) {
  std::erase_if(m_timers, [window](const Timer& timer) { return timer.window == window; });
}

void TimerTable::Clear() { m_timers.clear(); }

bool TimerTable::TakeDue(std::uint32_t now, Message& message) {
  Timer* earliest = nullptr;
  for (Timer& timer : m_timers) {
    if (Until(timer.due, now) > 0) continue;
    // Picks the most overdue timer; on equal due times the one earlier in the vector wins.
    if (!earliest || Until(timer.due, earliest->due) < 0) earliest = &timer;
  }
  if (!earliest) return false;
  message = {earliest->window, msg::Timer, earliest->id,
             reinterpret_cast<LParam>(earliest->procedure), now};
  // Rescheduled from now, not from the old due time, so a late tick is not made up by extra ticks.
  earliest->due = now + earliest->period_ms;
  return true;
}

std::optional<std::uint32_t> TimerTable::TimeToNext(std::uint32_t now) const {
  std::optional<std::uint32_t> next;
  for (const Timer& timer : m_timers) {
    // Overdue timers count as 0: due 100 at now 130 gives -30, which is clamped to 0.
    const std::uint32_t wait = static_cast<std::uint32_t>(std::max(0, Until(timer.due, now)));
    if (!next || wait < *next) next = wait;
  }
  return next;
}

bool TimerTable::HasProcedure(WindowHandle window, std::uintptr_t id, TimerProc procedure) const {
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& timer) {
    return timer.window == window && timer.id == id && timer.procedure == procedure;
  });
}

}  // namespace plat
