#pragma once
// Tab navigation over a host's elements in tree order (drawing order, parents before their
// children): where the focus goes when Tab is pressed.

#include <vector>

namespace quarn::ui {

class UiElement;

// Visible (with every ancestor), focusable, enabled and not of the kind Tab skips.
bool IsTabStop(const UiElement& element);

// The next Tab stop after `focused`, skipping its own children and wrapping round to the
// start; the first Tab stop when nothing is focused; null when the walk finds none.
UiElement* NextTabStop(const std::vector<UiElement*>& order, const UiElement* focused);

}  // namespace quarn::ui
