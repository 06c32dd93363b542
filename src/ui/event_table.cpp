/*
 * Stores one handler per event code in a vector and replaces the handler when a code is registered
 * again. Match returns the first entry that fits a delivered message, and it treats a marked
 * button-down as the double-click code.
 */
#include "ui/event_table.h"

#include "ui/toolkit_codes.h"

namespace quarn::ui {

void EventTable::Add(unsigned code, EventHandler handler) {
  for (auto& [entry_code, entry_handler] : m_entries) {
    if (entry_code == code) {
      entry_handler = std::move(handler);
      return;
    }
  }
  m_entries.emplace_back(code, std::move(handler));
}

const EventHandler* EventTable::Match(unsigned code, plat::WParam wparam) const {
  // A marked button-down matches an entry for LeftButtonDoubleClick and also one for
  // LeftButtonDown, whichever comes first. An unmarked button-down matches only the LeftButtonDown
  // entry.
  const bool double_click = code == code::LeftButtonDown && wparam == kDoubleClickMarker;
  for (const auto& [entry_code, entry_handler] : m_entries) {
    const bool matches =
        entry_code == code::LeftButtonDoubleClick ? double_click : entry_code == code;
    if (matches) return &entry_handler;
  }
  return nullptr;
}

}  // namespace quarn::ui
