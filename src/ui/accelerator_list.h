#pragma once
// AcceleratorList: a host's keyboard accelerators, pairs of element and character in the
// order of registration. Characters compare as one-character texts, ignoring case.

#include <utility>
#include <vector>

#include "ui/element_handle.h"

namespace quarn::ui {

class AcceleratorList {
 public:
  // A non-zero character replaces the element's entry or appends one; 0 removes the entry.
  void Register(ElementHandle element, unsigned character);
  void Remove(ElementHandle element);
  void Clear() { m_entries.clear(); }
  // The elements registered for a typed character, in registration order.
  std::vector<ElementHandle> Matching(unsigned character) const;

 private:
  std::vector<std::pair<ElementHandle, unsigned>> m_entries;
};

}  // namespace quarn::ui
