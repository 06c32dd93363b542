#pragma once
// EventTable: an element's handlers by event code, at most one per code, in the order in which
// the codes were first registered. Code 515 (double click) is matched by the button-down
// (513) that carries the double-click marker, and by nothing else.

#include <utility>
#include <vector>

#include "ui/element_event.h"

namespace quarn::ui {

class EventTable {
 public:
  // Replaces the handler of a code already present; otherwise appends an entry.
  void Add(unsigned code, EventHandler handler);
  // The handler of the first entry matching a delivered message; null when none matches.
  const EventHandler* Match(unsigned code, plat::WParam wparam) const;
  std::size_t Size() const { return m_entries.size(); }

 private:
  std::vector<std::pair<unsigned, EventHandler>> m_entries;
};

}  // namespace quarn::ui
