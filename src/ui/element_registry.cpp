/*
 * A process-wide table that maps handle numbers to elements and their host windows, guarded by one
 * mutex. Register and Reserve draw from the same counter, so a reserved timer id never collides
 * with an element handle.
 */
#include "ui/element_registry.h"

namespace quarn::ui {

ElementRegistry& ElementRegistry::Instance() {
  static ElementRegistry registry;
  return registry;
}

// NextHandle has no lock of its own; both callers hold m_mutex. The counter starts at 0x10000, so
// the first handle is 0x10002, and its timer id 0x10003 is odd, which no handle can be.
ElementHandle ElementRegistry::NextHandle() {
  // Steps of two keep every handle + 1 (the transition timer id) apart from other handles.
  m_next += 2;
  return ElementHandle{m_next};
}

ElementHandle ElementRegistry::Register(UiElement* element, plat::WindowHandle window) {
  const std::lock_guard lock(m_mutex);
  const ElementHandle handle = NextHandle();
  m_entries[handle.value] = Entry{element, window};
  return handle;
}

ElementHandle ElementRegistry::Reserve() {
  const std::lock_guard lock(m_mutex);
  return NextHandle();
}

void ElementRegistry::Unregister(ElementHandle handle) {
  const std::lock_guard lock(m_mutex);
  m_entries.erase(handle.value);
}

UiElement* ElementRegistry::Resolve(ElementHandle handle) const {
  // A zero handle is rejected before the lock is taken.
  if (!handle) return nullptr;
  const std::lock_guard lock(m_mutex);
  const auto found = m_entries.find(handle.value);
  // Only the lookup is locked; the caller uses the returned pointer without the lock.
  return found == m_entries.end() ? nullptr : found->second.element;
}

plat::WindowHandle ElementRegistry::WindowOf(ElementHandle handle) const {
  if (!handle) return 0;
  const std::lock_guard lock(m_mutex);
  const auto found = m_entries.find(handle.value);
  return found == m_entries.end() ? 0 : found->second.window;
}

}  // namespace quarn::ui
