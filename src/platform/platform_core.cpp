/*
 * Keeps the layer's UI-thread state in one function-local singleton. Start builds and starts the
 * chosen backend and records the calling thread. Stop destroys the windows before stopping the
 * backend. Windows live in a handle-keyed map of owned records, beside the classes, pending drops,
 * queue, timers and router. Start and Stop both call DropEverything, so each run begins with empty
 * state.
 */
#include "platform/platform_core.h"

#include <utility>

#include "platform/gtk/gtk_window_system.h"
#include "platform/headless/headless_window_system.h"

namespace plat {

PlatformCore& PlatformCore::Instance() {
  static PlatformCore core;
  return core;
}

PlatformCore::PlatformCore() = default;

bool PlatformCore::Start(Backend backend) {
  if (m_system) Stop();
  std::unique_ptr<WindowSystem> system;
  if (backend == Backend::Headless) {
    system = std::make_unique<headless::HeadlessWindowSystem>();
  } else {
    system = std::make_unique<gtk::GtkWindowSystem>();
  }
  // Clearing before system->Start means a failed start still leaves empty state with m_system
  // null.
  DropEverything();
  if (!system->Start()) return false;
  m_backend = backend;
  m_system = std::move(system);
  m_ui_thread = std::this_thread::get_id();
  return true;
}

void PlatformCore::Stop() {
  if (!m_system) return;
  std::vector<WindowHandle> top_levels;
  for (const auto& [handle, record] : m_windows) {
    // Handles are collected first because DestroyWindow changes m_windows, which would break a
    // loop over the map itself.
    if (!record->IsChild() && !record->parent) top_levels.push_back(handle);
  }
  for (WindowHandle window : top_levels) DestroyWindow(window);
  // Whatever survived (a procedure that re-created windows while being destroyed) goes too.
  for (WindowHandle window : AllWindows()) DestroyWindow(window);
  m_system->Stop();
  // The waker is removed before the backend is freed, so a later Push from another thread no
  // longer calls the one the backend installed.
  m_queue.SetWaker(nullptr);
  m_system.reset();
  DropEverything();
}

void PlatformCore::DropEverything() {
  m_queue.Clear();
  m_timers.Clear();
  m_router.Reset();
  m_classes.clear();
  m_windows.clear();
  m_drops.clear();
  capture = focus = active = 0;
  m_ui_thread = std::thread::id();
}

bool PlatformCore::RegisterClass(const WindowClass& window_class) {
  if (window_class.name.empty() || m_classes.count(window_class.name)) return false;
  m_classes.emplace(window_class.name, window_class);
  return true;
}

const WindowClass* PlatformCore::FindClass(std::string_view name) const {
  const auto found = m_classes.find(name);
  return found == m_classes.end() ? nullptr : &found->second;
}

WindowRecord* PlatformCore::Find(WindowHandle window) {
  const auto found = m_windows.find(window);
  return found == m_windows.end() ? nullptr : found->second.get();
}

WindowRecord& PlatformCore::AddWindow() {
  // Handles are never reused, so a stale handle can never reach a newer window.
  const WindowHandle handle = m_next_handle;
  // Handles step by 4 from 0x10010, giving 0x10010, 0x10014 and so on, so 0 ("no window") is never
  // produced.
  m_next_handle += 4;
  auto record = std::make_unique<WindowRecord>();
  record->handle = handle;
  WindowRecord& added = *record;
  m_windows.emplace(handle, std::move(record));
  return added;
}

void PlatformCore::EraseWindow(WindowHandle window) {
  m_windows.erase(window);
  // Pending drops of the erased window go with it, so GetDroppedFiles returns an empty list for
  // their ids.
  std::erase_if(m_drops, [window](const auto& entry) { return entry.second.window == window; });
}

std::vector<WindowHandle> PlatformCore::WindowsWithParent(WindowHandle parent) const {
  std::vector<WindowHandle> found;
  for (const auto& [handle, record] : m_windows) {
    if (record->parent == parent) found.push_back(handle);
  }
  return found;
}

std::vector<WindowHandle> PlatformCore::AllWindows() const {
  std::vector<WindowHandle> all;
  for (const auto& entry : m_windows) all.push_back(entry.first);
  return all;
}

WindowHandle PlatformCore::TopLevelOf(WindowHandle window) {
  WindowRecord* record = Find(window);
  // Parent links are followed only while the record is a Child. For child A of top-level B the
  // result is B. An unknown handle gives 0, and a child whose parent is gone gives the child
  // itself.
  while (record && record->IsChild()) {
    WindowRecord* parent = Find(record->parent);
    if (!parent) break;
    record = parent;
  }
  return record ? record->handle : 0;
}

WParam PlatformCore::AddDrop(WindowHandle window, std::vector<std::string> paths) {
  // Drop ids start at 1 and only increase, so an id is never reused within a run.
  const WParam id = m_next_drop++;
  m_drops.emplace(id, Drop{window, std::move(paths)});
  return id;
}

std::vector<std::string> PlatformCore::DroppedFiles(WParam drop_id) const {
  const auto found = m_drops.find(drop_id);
  // The paths are returned by value. An unknown or forgotten id gives an empty vector.
  return found == m_drops.end() ? std::vector<std::string>{} : found->second.paths;
}

void PlatformCore::ForgetDrop(WParam drop_id) { m_drops.erase(drop_id); }

}  // namespace plat
