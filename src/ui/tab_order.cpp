/*
 * Picks the next element to focus by scanning a tree-ordered list for Tab stops, starting just
 * past the focused element and its descendants and wrapping round.
 */
#include "ui/tab_order.h"

#include <algorithm>

#include "ui/toolkit_codes.h"
#include "ui/ui_element.h"

namespace quarn::ui {

bool IsTabStop(const UiElement& element) {
  return element.IsAttached() && element.VisibleInTree() && element.IsFocusable() &&
         element.Kind() != kind::SkippedByTab && !element.IsDisabled();
}

UiElement* NextTabStop(const std::vector<UiElement*>& order, const UiElement* focused) {
  const auto found = std::find(order.begin(), order.end(), focused);
  if (focused == nullptr || found == order.end()) {
    const auto first = std::find_if(order.begin(), order.end(),
                                    [](const UiElement* element) { return IsTabStop(*element); });
    return first != order.end() ? *first : nullptr;
  }
  const std::size_t count = order.size();
  const std::size_t start = static_cast<std::size_t>(found - order.begin());
  std::size_t next = start + 1;
  while (next < count && order[next]->IsInSubtreeOf(focused)) ++next;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t index = (next + step) % count;
    // Reaching the focused element again ends the walk without choosing it, so a lone Tab stop
    // yields null.
    if (index == start) return nullptr;
    if (IsTabStop(*order[index])) return order[index];
  }
  return nullptr;
}

}  // namespace quarn::ui
