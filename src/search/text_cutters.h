#pragma once
// Small cutters that pull a piece out of a page or a header line. Texts are GBK byte strings
// and positions are 1-based, as everywhere in the program.

#include <string>
#include <string_view>

namespace quarn {

// The text between the end of `left_mark` and the start of the next `right_mark`, searching
// `text` for the left mark from `start_position` (1-based; below 1 counts as 1). Empty when
// either mark is missing. In both marks "#引号" stands for a double quote, so that callers can
// write marks containing quotes. `ignore_case` folds ASCII letters only.
std::string TextBetween(std::string_view text, std::string_view left_mark,
                        std::string_view right_mark, int start_position = 1,
                        bool ignore_case = false);

// The details readers' cut: TextBetween from the start of the text, case respected ("#引号"
// in a mark still stands for a double quote).
inline std::string TextBetweenMarks(std::string_view text, std::string_view left_mark,
                                    std::string_view right_mark) {
  return TextBetween(text, left_mark, right_mark);
}

// `text` with ASCII letters in lower case (GBK bytes above 0x7F are left alone).
std::string AsciiLower(std::string_view text);

// Whether `text` begins with `lower_prefix` (written in lower case), ASCII letters compared
// without case.
bool StartsWithIgnoringCase(std::string_view text, std::string_view lower_prefix);

// `text` without leading and trailing spaces and tabs.
std::string TrimSpaces(std::string_view text);

// The part of `line` after its first ":" (the whole line when it has none), without leading
// and trailing spaces and tabs.
std::string TextAfterColon(std::string_view line);

}  // namespace quarn
