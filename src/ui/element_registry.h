#pragma once
// ElementRegistry: the table that turns element handles into elements. Elements enter it when
// they attach and leave it when they are destroyed; hosts take a handle from it too (the id of
// their fade timer). Resolving an element belongs to the UI thread; WindowOf may be asked
// from any thread, so that a worker can post to an element without touching it.

#include <mutex>
#include <unordered_map>

#include "platform/platform.h"
#include "ui/element_handle.h"

namespace quarn::ui {

class UiElement;

class ElementRegistry {
 public:
  static ElementRegistry& Instance();

  ElementHandle Register(UiElement* element, plat::WindowHandle window);
  // A handle that names no element (a host's own timer id); never reused.
  ElementHandle Reserve();
  void Unregister(ElementHandle handle);

  // UI thread: the element, or null when it is gone (or never existed).
  UiElement* Resolve(ElementHandle handle) const;
  // Any thread: the window of the element's host, 0 when the element is gone.
  plat::WindowHandle WindowOf(ElementHandle handle) const;

 private:
  struct Entry {
    UiElement* element = nullptr;
    plat::WindowHandle window = 0;
  };

  ElementHandle NextHandle();

  mutable std::mutex m_mutex;
  std::unordered_map<std::uintptr_t, Entry> m_entries;
  std::uintptr_t m_next = 0x10000;
};

}  // namespace quarn::ui
