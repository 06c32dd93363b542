/*
 * Keeps keyboard accelerators as an ordered list of element and character pairs. Register replaces
 * an entry or appends one, and Matching scans the whole list in order with a comparison that
 * ignores case for ASCII only.
 */
#include "ui/accelerator_list.h"

#include <algorithm>
#include <cctype>

namespace quarn::ui {
namespace {

bool SameCharacter(unsigned a, unsigned b) {
  // Only ASCII values are case-folded: 'a' (97) matches 'A' (65), while values from 128 up must be
  // equal.
  if (a < 128 && b < 128) {
    return std::tolower(static_cast<int>(a)) == std::tolower(static_cast<int>(b));
  }
  return a == b;
}

}  // namespace

void AcceleratorList::Register(ElementHandle element, unsigned character) {
  // A character of 0 means no accelerator, so registering it clears the element's entry.
  if (character == 0) {
    Remove(element);
    return;
  }
  const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const auto& pair) { return pair.first == element; });
  if (entry != m_entries.end()) {
    entry->second = character;
  } else {
    m_entries.emplace_back(element, character);
  }
}

void AcceleratorList::Remove(ElementHandle element) {
  std::erase_if(m_entries, [&](const auto& pair) { return pair.first == element; });
}

std::vector<ElementHandle> AcceleratorList::Matching(unsigned character) const {
  std::vector<ElementHandle> matching;
  for (const auto& [element, registered] : m_entries) {
    if (SameCharacter(registered, character)) matching.push_back(element);
  }
  return matching;
}

}  // namespace quarn::ui
