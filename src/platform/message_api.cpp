// The UI thread's message loop: posting, sending, reading, translating and dispatching,
// and timers. Reading takes, in this order: posted messages, then the backend's pending
// input (which it turns into posted messages), then one due timer.
#include "platform/key_translation.h"
#include "platform/platform.h"
#include "platform/platform_core.h"

namespace plat {
namespace {

constexpr int kEventRoundsPerRead = 64;

bool TakeMessage(Message& message, bool remove) {
  auto& core = PlatformCore::Instance();
  bool taken = core.Queue().Pop(message, remove);
  // Native events that yield no message (a drag step, a repaint) must not end the read;
  // the bound keeps an always-busy event source from holding the loop here. The queue is
  // read again even after a round without events: that round may have used up the wake-up
  // of a post that arrived meanwhile, and the loop must not go to sleep with it waiting.
  for (int round = 0; !taken && core.System() && round < kEventRoundsPerRead; ++round) {
    const bool had_events = core.System()->ProcessPendingEvents();
    taken = core.Queue().Pop(message, remove);
    if (!had_events) break;
  }
  if (!taken && core.System() && core.Timers().TakeDue(core.Now(), message)) {
    // A peeked tick stays pending as a posted message; the timer is already rescheduled.
    if (!remove) core.Queue().Push(message);
    return true;
  }
  // Posts from other threads carry no time: they are stamped when the UI thread reads them.
  if (taken && message.time_ms == 0) message.time_ms = core.Now();
  return taken;
}

}  // namespace

bool PeekMessage(Message& message, bool remove) { return TakeMessage(message, remove); }

bool GetMessage(Message& message) {
  auto& core = PlatformCore::Instance();
  for (;;) {
    if (TakeMessage(message, true)) return message.message != msg::Quit;
    WindowSystem* system = core.System();
    if (!system) return false;  // nothing could ever arrive
    system->Wait(core.Timers().TimeToNext(core.Now()));
  }
}

void WaitMessage() {
  auto& core = PlatformCore::Instance();
  WindowSystem* system = core.System();
  if (!system || !core.Queue().Empty()) return;
  for (int round = 0; round < kEventRoundsPerRead; ++round) {
    const bool had_events = system->ProcessPendingEvents();
    if (!core.Queue().Empty()) return;  // looked at after every round, as in TakeMessage
    if (!had_events) break;
  }
  const auto next_timer = core.Timers().TimeToNext(core.Now());
  if (next_timer && *next_timer == 0) return;
  system->Wait(next_timer);
}

bool TranslateMessage(const Message& message) {
  if (message.message != msg::KeyDown && message.message != msg::SysKeyDown) return false;
  const bool with_alt = message.message == msg::SysKeyDown;
  const bool control = !with_alt && IsKeyDown(key::Control);
  const std::uint32_t character =
      CharacterForKey(static_cast<unsigned>(message.wparam), TypedCharacterOf(message.lparam),
                      IsKeyDown(key::Shift), control);
  if (!character) return false;
  // Alt combinations are typed in lower case, as the accelerator keys of a window expect.
  const std::uint32_t typed =
      with_alt && character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
  return PostMessage(message.window, with_alt ? msg::SysChar : msg::Char, typed,
                     message.lparam & 0xFFFF);
}

LResult DispatchMessage(const Message& message) {
  auto& core = PlatformCore::Instance();
  if (message.message == msg::Timer && message.lparam != 0) {
    // Only a timer of ours may name a procedure: a stray posted Timer never becomes a call.
    const auto procedure = reinterpret_cast<TimerProc>(message.lparam);
    if (core.Timers().HasProcedure(message.window, message.wparam, procedure))
      procedure(message.window, message.message, message.wparam, core.Now());
    return 0;
  }
  WindowRecord* record = core.Find(message.window);
  if (!record) return 0;
  if (message.message == msg::ImeComposition && (message.lparam & ImeResultString)) {
    record->ime_text.clear();
    if (!record->pending_ime_texts.empty()) {
      record->ime_text = std::move(record->pending_ime_texts.front());
      record->pending_ime_texts.pop_front();
    }
  }
  const LResult result =
      record->procedure(message.window, message.message, message.wparam, message.lparam);
  if (message.message == msg::DropFiles) core.ForgetDrop(message.wparam);
  return result;
}

bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  auto& core = PlatformCore::Instance();
  // Other threads cannot look at the window table; their posts to a window that is gone by
  // the time the message is read are dropped by DispatchMessage.
  if (window && core.OnUiThread() && !core.Find(window)) return false;
  core.Queue().Push({window, message, wparam, lparam, 0});
  return true;
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  auto& core = PlatformCore::Instance();
  if (!core.OnUiThread()) return 0;
  const WindowRecord* record = core.Find(window);
  if (!record) return 0;
  return record->procedure(window, message, wparam, lparam);
}

void PostQuitMessage(int exit_code) {
  PostMessage(0, msg::Quit, static_cast<WParam>(exit_code), 0);
}

std::uint32_t TickCount() { return PlatformCore::Instance().Now(); }

bool SetTimer(WindowHandle window, std::uintptr_t id, unsigned period_ms, TimerProc procedure) {
  auto& core = PlatformCore::Instance();
  if (!core.System() || (window && !core.Find(window))) return false;
  core.Timers().Set(window, id, period_ms, procedure, core.Now());
  return true;
}

bool KillTimer(WindowHandle window, std::uintptr_t id) {
  return PlatformCore::Instance().Timers().Kill(window, id);
}

}  // namespace plat
