/*
 * Cuts out the text between the first left mark and the next right mark, matching both marks byte
 * for byte.
 */
#include "search/text_between_marks.h"

namespace quarn {

std::string TextBetweenMarks(std::string_view text, std::string_view left_mark,
                             std::string_view right_mark) {
  const std::size_t left = text.find(left_mark);
  if (left == std::string_view::npos) {
    return {};
  }
  const std::size_t begin = left + left_mark.size();
  // Searching from begin keeps the two marks from overlapping.
  const std::size_t right = text.find(right_mark, begin);
  if (right == std::string_view::npos) {
    return {};
  }
  return std::string(text.substr(begin, right - begin));
}

}  // namespace quarn
