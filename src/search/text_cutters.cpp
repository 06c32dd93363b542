/*
 * Holds byte-level cutting helpers. TextBetween first turns each quote word in its marks into a
 * double quote, folds text and marks to lower case when asked, then finds the left mark from a
 * 1-based position and the right mark after it. Folding, prefix tests and trimming touch ASCII
 * only, so GBK bytes above 0x7F pass through unchanged.
 */
#include "search/text_cutters.h"

#include <algorithm>

namespace quarn {
namespace {

// "#引号" in GBK: "#", then 引 (D2 FD) and 号 (BA C5).
constexpr std::string_view kQuoteWord = "#\xD2\xFD\xBA\xC5";

// Each kQuoteWord becomes one '"', so the result is never longer than the mark, which is why
// mark.size() is enough to reserve.
std::string WithQuotes(std::string_view mark) {
  std::string out;
  out.reserve(mark.size());
  size_t from = 0;
  for (size_t at = mark.find(kQuoteWord); at != std::string_view::npos;
       at = mark.find(kQuoteWord, from)) {
    out.append(mark.substr(from, at - from));
    out.push_back('"');
    from = at + kQuoteWord.size();
  }
  out.append(mark.substr(from));
  return out;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
  return out;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         std::equal(lower_prefix.begin(), lower_prefix.end(), text.begin(),
                    [](char prefix, char c) { return LowerAscii(c) == prefix; });
}

std::string TextBetween(std::string_view text, std::string_view left_mark,
                        std::string_view right_mark, int start_position, bool ignore_case) {
  std::string left = WithQuotes(left_mark);
  std::string right = WithQuotes(right_mark);
  // Case folding keeps every byte in place, so positions found in the folded copies hold
  // for the original text.
  std::string folded_text;
  std::string_view haystack = text;
  if (ignore_case) {
    folded_text = AsciiLower(text);
    haystack = folded_text;
    left = AsciiLower(left);
    right = AsciiLower(right);
  }
  // Position 5 gives index 4; 1, 0 and any negative give 0.
  const size_t start = start_position > 1 ? static_cast<size_t>(start_position - 1) : 0;
  if (start > haystack.size()) return {};
  const size_t left_at = haystack.find(left, start);
  if (left_at == std::string_view::npos) return {};
  const size_t begin = left_at + left.size();
  const size_t end = haystack.find(right, begin);
  if (end == std::string_view::npos) return {};
  // Cut from the original text, so the piece keeps its case even when the search ignored it.
  return std::string(text.substr(begin, end - begin));
}

std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string TextAfterColon(std::string_view line) {
  const size_t colon = line.find(':');
  return TrimSpaces(colon == std::string_view::npos ? line : line.substr(colon + 1));
}

}  // namespace quarn
