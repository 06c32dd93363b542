#pragma once
// RegexMatcher runs one regular expression over a whole GBK text (a downloaded page) and hands
// back every match and its numbered sub-matches as GBK texts. The pattern dialect is the
// JavaScript one that the program's page patterns are written in: "." stops at line breaks,
// "\s" includes Unicode spaces such as U+3000, "\w" and "\d" are ASCII, ignore-case also folds
// non-ASCII letters, "^"/"$" are line anchors in multiline mode, and a global run collects all
// non-overlapping matches in order. Matching is done by PCRE2 (JIT) over the UTF-8 form of the
// subject, with a bounded effort: a pathological pattern ends with the matches found so far.
// One difference from JavaScript remains, in groups inside a repeated group: JavaScript clears
// them at each repetition and refuses a repetition that matches nothing, PCRE2 keeps a group's
// text from an earlier repetition and accepts one empty repetition. So "(?:(a)|b)+" over "ab"
// gives group 1 "a" here and nothing in JavaScript. The page patterns repeat no group.
//
// All matching happens in Create; the other operations read its results. A matcher is used on
// one thread; copies share the immutable compiled pattern and may go to other threads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class RegexMatcher {
 public:
  // Compiles `pattern` (GBK) and collects its matches in `subject` (GBK). With `quote_marks`,
  // every "#引号" in the pattern stands for a double quote. False when the pattern does not
  // compile, or the subject is 2 GB or more (then MatchCount is 0 and all texts are empty); a
  // pattern that finds nothing is still true.
  bool Create(std::string_view pattern, std::string_view subject, bool case_sensitive = false,
              bool multiline = true, bool global = true, bool quote_marks = false);

  int MatchCount() const;
  // The text of match `match_index` (1-based). `position`, when given, receives its 0-based
  // byte offset in the subject, or -1 for an index beyond the matches.
  std::string MatchText(int match_index, int* position = nullptr) const;
  // The text of group `sub_match_index` (1-based) of match `match_index` (1-based); empty for a
  // group that took no part in the match (its position is then -1) or an index out of range.
  std::string SubMatchText(int match_index, int sub_match_index, int* position = nullptr) const;
  // The number of groups of the first match; 0 when nothing matched.
  int SubMatchCount() const;
  // The pattern of the last Create, after the "#引号" substitution; empty before any Create.
  std::string GetPattern() const;
  // The subject with the matches (all when global, else the first) replaced by `replacement`
  // (GBK), which understands the JavaScript tokens $1..$99, $&, $`, $', $$ and $<name>. The
  // unchanged subject when nothing matched; empty when the pattern did not compile.
  std::string Replace(std::string_view replacement) const;

 private:
  class CompiledPattern;

  // Byte offsets into m_subject for match `match_index` (0-based) and group `group` (0 = the
  // whole match): begin at [0], end at [1]; -1 when the group is unset.
  const int* SpanOf(int match_index, int group) const;
  std::string TextOf(int match_index, int group, int* position) const;

  std::shared_ptr<const CompiledPattern> m_compiled;
  std::string m_pattern;
  std::string m_subject;
  int m_group_count = 0;
  // Per match, (m_group_count + 1) begin/end pairs of GBK byte offsets.
  std::vector<int> m_spans;
};

}  // namespace quarn
