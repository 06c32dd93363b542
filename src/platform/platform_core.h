#pragma once
// The layer's state on the UI thread: the backend, the windows and classes, the queue, the
// timers and the input state (capture, focus, activation, dropped files). The free functions
// of platform.h are thin operations over this one object.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/input_router.h"
#include "platform/message_queue.h"
#include "platform/platform.h"
#include "platform/timer_table.h"
#include "platform/window_record.h"
#include "platform/window_system.h"

namespace plat {

class PlatformCore {
 public:
  static PlatformCore& Instance();

  bool Start(Backend backend);
  void Stop();
  Backend CurrentBackend() const { return m_backend; }
  bool OnUiThread() const { return std::this_thread::get_id() == m_ui_thread.load(); }

  // nullptr when the layer is not running.
  WindowSystem* System() { return m_system.get(); }
  MessageQueue& Queue() { return m_queue; }
  TimerTable& Timers() { return m_timers; }
  InputRouter& Router() { return m_router; }
  std::uint32_t Now() { return m_system ? m_system->Now() : 0; }

  // Classes and windows.
  bool RegisterClass(const WindowClass& window_class);
  const WindowClass* FindClass(std::string_view name) const;
  WindowRecord* Find(WindowHandle window);
  WindowRecord& AddWindow();
  void EraseWindow(WindowHandle window);
  std::vector<WindowHandle> WindowsWithParent(WindowHandle parent) const;
  std::vector<WindowHandle> AllWindows() const;
  WindowHandle TopLevelOf(WindowHandle window);

  // Input state (plain stores; the messages are sent by the operations in the API files).
  WindowHandle capture = 0;
  WindowHandle focus = 0;
  WindowHandle active = 0;

  // Files dropped and not yet read: drop id -> (window, paths).
  WParam AddDrop(WindowHandle window, std::vector<std::string> paths);
  std::vector<std::string> DroppedFiles(WParam drop_id) const;
  void ForgetDrop(WParam drop_id);

 private:
  PlatformCore();
  void DropEverything();

  Backend m_backend = Backend::Headless;
  std::unique_ptr<WindowSystem> m_system;
  std::atomic<std::thread::id> m_ui_thread;
  MessageQueue m_queue;
  TimerTable m_timers;
  InputRouter m_router;
  std::map<std::string, WindowClass, std::less<>> m_classes;
  std::map<WindowHandle, std::unique_ptr<WindowRecord>> m_windows;
  WindowHandle m_next_handle = 0x10010;
  struct Drop {
    WindowHandle window;
    std::vector<std::string> paths;
  };
  std::map<WParam, Drop> m_drops;
  WParam m_next_drop = 1;
};

}  // namespace plat
