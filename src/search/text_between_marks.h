#pragma once

#include <string>
#include <string_view>

namespace quarn {

// The part of `text` after the first `left_mark` up to the first `right_mark` that follows
// it; empty when either is missing. Marks are taken literally (GBK bytes).
std::string TextBetweenMarks(std::string_view text, std::string_view left_mark,
                             std::string_view right_mark);

}  // namespace quarn
