#include "search/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "base/code_page.h"
#include "search/regex_dialect.h"
#include "search/regex_subject.h"

namespace quarn {
namespace {

// The bounds of one match attempt. A pattern that needs more gives up, and the run keeps the
// matches found before it; the limits are far above what a lazy page pattern ever uses.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 100'000;
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 4 * 1024 * 1024;

// The whole of one Create may take this long; a pattern that backtracks hopelessly at every
// position of a page then ends with the matches found so far.
constexpr std::chrono::milliseconds kTimeAllowance{2000};
// The clock is read at every so many match attempts.
constexpr unsigned kAttemptsPerClockRead = 32;

constexpr std::string_view kQuoteMark = "#\xD2\xFD\xBA\xC5";  // "#引号" in GBK

std::string ReplaceQuoteMarks(std::string_view pattern) {
  std::string result;
  size_t start = 0;
  for (size_t found = pattern.find(kQuoteMark); found != std::string_view::npos;
       found = pattern.find(kQuoteMark, start)) {
    result.append(pattern.substr(start, found - start));
    result += '"';
    start = found + kQuoteMark.size();
  }
  result.append(pattern.substr(start));
  return result;
}

// The UTF-8 form of a GBK pattern. Bytes that are not GBK come out of the conversion as "?",
// which must stay a literal (matching the "?" that the same bytes become in the subject)
// rather than turn into a quantifier.
std::string PatternToUtf8(const std::string& gbk) {
  const RegexSubject converted(gbk);
  const std::string& utf8 = converted.Utf8();
  std::string pattern;
  pattern.reserve(utf8.size());
  bool escaped = false;
  for (size_t u = 0; u < utf8.size(); ++u) {
    if (utf8[u] == '?' && !escaped && gbk[converted.GbkOffset(u)] != '?') pattern += '\\';
    escaped = utf8[u] == '\\' && !escaped;
    pattern += utf8[u];
  }
  return pattern;
}

// Counts match attempts (the callout in the pattern runs once per attempt that gets past the
// pattern's literal start) and says when the time allowance is spent.
class AttemptBudget {
 public:
  AttemptBudget() : m_deadline(std::chrono::steady_clock::now() + kTimeAllowance) {}

  bool Spent() {
    if (!m_spent && ++m_attempts % kAttemptsPerClockRead == 0) {
      m_spent = std::chrono::steady_clock::now() > m_deadline;
    }
    return m_spent;
  }

  static int OnAttempt(pcre2_callout_block* /*block*/, void* budget) {
    return static_cast<AttemptBudget*>(budget)->Spent() ? PCRE2_ERROR_CALLOUT : 0;
  }

 private:
  std::chrono::steady_clock::time_point m_deadline;
  unsigned m_attempts = 0;
  bool m_spent = false;
};

// The match-time objects of one Create call. They are never shared: a JIT stack belongs to the
// thread that matches with it.
class MatchResources {
 public:
  MatchResources(const pcre2_code* code, AttemptBudget* budget)
      : m_data(pcre2_match_data_create_from_pattern(code, nullptr)),
        m_context(pcre2_match_context_create(nullptr)),
        m_jit_stack(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
    if (m_context == nullptr) return;
    pcre2_set_match_limit(m_context, kMatchLimit);
    pcre2_set_depth_limit(m_context, kDepthLimit);
    pcre2_set_heap_limit(m_context, kHeapLimitKib);
    pcre2_set_callout(m_context, &AttemptBudget::OnAttempt, budget);
    if (m_jit_stack != nullptr) pcre2_jit_stack_assign(m_context, nullptr, m_jit_stack);
  }
  ~MatchResources() {
    pcre2_jit_stack_free(m_jit_stack);
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_data);
  }
  MatchResources(const MatchResources&) = delete;
  MatchResources& operator=(const MatchResources&) = delete;

  bool Ready() const { return m_data != nullptr && m_context != nullptr; }
  pcre2_match_data* Data() const { return m_data; }
  pcre2_match_context* Context() const { return m_context; }

 private:
  pcre2_match_data* m_data;
  pcre2_match_context* m_context;
  pcre2_jit_stack* m_jit_stack;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The ASCII code unit that every match must hold (both cases when ignoring case), or empty.
// The start-of-pattern callout keeps PCRE2's JIT from skipping hopeless subjects by this unit
// itself, so the run checks it before each search.
std::string RequiredUnits(const pcre2_code* code, bool caseless) {
  std::uint32_t type = 0;
  std::uint32_t unit = 0;
  pcre2_pattern_info(code, PCRE2_INFO_LASTCODETYPE, &type);
  pcre2_pattern_info(code, PCRE2_INFO_LASTCODEUNIT, &unit);
  if (type != 1 || unit == 0 || unit >= 0x80) return std::string();
  std::string units(1, static_cast<char>(unit));
  if (caseless && unit >= 'a' && unit <= 'z') units += static_cast<char>(unit - 'a' + 'A');
  if (caseless && unit >= 'A' && unit <= 'Z') units += static_cast<char>(unit - 'A' + 'a');
  return units;
}

}  // namespace

// The compiled pattern, immutable once built, so copies of a matcher can share it.
class RegexMatcher::CompiledPattern {
 public:
  explicit CompiledPattern(pcre2_code* code) : m_code(code) {}
  ~CompiledPattern() { pcre2_code_free(m_code); }
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  // The number of the group called `name` (UTF-8), or 0 when there is none.
  int GroupNumber(const std::string& name) const {
    const int number =
        pcre2_substring_number_from_name(m_code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
    return number > 0 ? number : 0;
  }

  bool HasNamedGroups() const {
    std::uint32_t count = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_NAMECOUNT, &count);
    return count > 0;
  }

 private:
  pcre2_code* m_code;
};

bool RegexMatcher::Create(std::string_view pattern, std::string_view subject, bool case_sensitive,
                          bool multiline, bool global, bool quote_marks) {
  m_compiled.reset();
  m_group_count = 0;
  m_spans.clear();
  m_pattern = quote_marks ? ReplaceQuoteMarks(pattern) : std::string(pattern);
  m_subject.assign(subject);
  // Offsets are kept as int, the program's text position type.
  if (subject.size() >= static_cast<size_t>(std::numeric_limits<int>::max())) return false;

  std::string translated;
  size_t literal_prefix_end = 0;
  if (!TranslateJavaScriptPattern(PatternToUtf8(m_pattern), multiline, &translated,
                                  &literal_prefix_end)) {
    return false;
  }
  // The callout counts the attempts that get past the literal text every match starts with
  // (a failing attempt costs nothing before that), or every attempt when there is none.
  if (literal_prefix_end > 0) {
    translated.insert(literal_prefix_end, "(?C1)");
  } else {
    translated = "(?C1)(?:" + translated + ')';
  }
  std::uint32_t options = PCRE2_UTF | PCRE2_DOTALL | PCRE2_MATCH_UNSET_BACKREF |
                          PCRE2_NEVER_BACKSLASH_C | PCRE2_NO_UTF_CHECK;
  if (!case_sensitive) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()),
                                   translated.size(), options, &error, &error_offset, nullptr);
  if (code == nullptr) return false;
  // Without JIT (out of executable memory) the interpreter gives the same answers, slower.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  auto compiled = std::make_shared<const CompiledPattern>(code);

  std::uint32_t capture_count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
  AttemptBudget budget;
  MatchResources resources(code, &budget);
  if (!resources.Ready()) return false;
  m_compiled = std::move(compiled);
  m_group_count = static_cast<int>(capture_count);

  const RegexSubject utf8_subject(m_subject);
  const std::string& text = utf8_subject.Utf8();
  const auto* text_data = reinterpret_cast<PCRE2_SPTR>(text.data());
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(resources.Data());
  const size_t pairs = capture_count + 1;
  const std::string required = RequiredUnits(code, !case_sensitive);
  size_t start = 0;
  while (start <= text.size() && !budget.Spent()) {
    if (!required.empty() && text.find_first_of(required, start) == std::string::npos) break;
    // RegexSubject has checked the UTF-8; letting PCRE2 check it again costs as much as the
    // matching itself.
    const int rc = pcre2_match(code, text_data, text.size(), start, PCRE2_NO_UTF_CHECK,
                               resources.Data(), resources.Context());
    if (rc < 0) break;  // no further match, or the effort limit was reached
    for (size_t group = 0; group < pairs; ++group) {
      const PCRE2_SIZE begin = ovector[2 * group];
      const PCRE2_SIZE end = ovector[2 * group + 1];
      const bool unset = begin == PCRE2_UNSET || end == PCRE2_UNSET || end < begin;
      m_spans.push_back(unset ? -1 : static_cast<int>(utf8_subject.GbkOffset(begin)));
      m_spans.push_back(unset ? -1 : static_cast<int>(utf8_subject.GbkOffset(end)));
    }
    if (!global) break;
    // As in JavaScript, an empty match moves the next search on by one character.
    start = ovector[1] > ovector[0] ? ovector[1] : utf8_subject.NextCharacter(ovector[0]);
  }
  return true;
}

int RegexMatcher::MatchCount() const {
  return m_spans.empty() ? 0 : static_cast<int>(m_spans.size() / (2 * (m_group_count + 1)));
}

const int* RegexMatcher::SpanOf(int match_index, int group) const {
  if (match_index < 0 || match_index >= MatchCount() || group < 0 || group > m_group_count) {
    return nullptr;
  }
  return &m_spans[2 * (static_cast<size_t>(match_index) * (m_group_count + 1) + group)];
}

std::string RegexMatcher::TextOf(int match_index, int group, int* position) const {
  const int* span = SpanOf(match_index, group);
  const bool set = span != nullptr && span[0] >= 0;
  if (position != nullptr) *position = set ? span[0] : -1;
  return set ? m_subject.substr(span[0], span[1] - span[0]) : std::string();
}

std::string RegexMatcher::MatchText(int match_index, int* position) const {
  return TextOf(match_index - 1, 0, position);
}

std::string RegexMatcher::SubMatchText(int match_index, int sub_match_index,
                                       int* position) const {
  if (sub_match_index < 1) {
    if (position != nullptr) *position = -1;
    return std::string();
  }
  return TextOf(match_index - 1, sub_match_index, position);
}

int RegexMatcher::SubMatchCount() const { return MatchCount() > 0 ? m_group_count : 0; }

std::string RegexMatcher::GetPattern() const { return m_pattern; }

// Expands the JavaScript replacement tokens for one match, as String.prototype.replace does:
// "$n"/"$nn" name a group only when it exists (else they stay literal, "$10" with one group
// being group 1 and a "0"), "$<name>" only when the pattern has named groups.
std::string RegexMatcher::Replace(std::string_view replacement) const {
  if (m_compiled == nullptr) return std::string();
  const int match_count = MatchCount();
  const bool named_groups = m_compiled->HasNamedGroups();
  std::string result;
  size_t copied = 0;
  for (int i = 0; i < match_count; ++i) {
    const int* whole = SpanOf(i, 0);
    const auto begin = static_cast<size_t>(whole[0]);
    const auto end = static_cast<size_t>(whole[1]);
    result.append(m_subject, copied, begin - copied);
    copied = end;
    for (size_t k = 0; k < replacement.size(); ++k) {
      const char c = replacement[k];
      const char next = k + 1 < replacement.size() ? replacement[k + 1] : '\0';
      if (c != '$' || k + 1 >= replacement.size()) {
        result += c;
      } else if (next == '$') {
        result += '$';
        ++k;
      } else if (next == '&') {
        result.append(m_subject, begin, end - begin);
        ++k;
      } else if (next == '`') {
        result.append(m_subject, 0, begin);
        ++k;
      } else if (next == '\'') {
        result.append(m_subject, end);
        ++k;
      } else if (IsDigit(next)) {
        int group = next - '0';
        size_t digits = 1;
        if (k + 2 < replacement.size() && IsDigit(replacement[k + 2])) {
          const int two = group * 10 + (replacement[k + 2] - '0');
          if (two >= 1 && two <= m_group_count) {
            group = two;
            digits = 2;
          }
        }
        if (group < 1 || group > m_group_count) {
          result += '$';
          continue;
        }
        result += TextOf(i, group, nullptr);
        k += digits;
      } else if (next == '<' && named_groups &&
                 replacement.find('>', k + 2) != std::string_view::npos) {
        const size_t close = replacement.find('>', k + 2);
        const int group =
            m_compiled->GroupNumber(GbkToUtf8(replacement.substr(k + 2, close - k - 2)));
        if (group > 0) result += TextOf(i, group, nullptr);
        k = close;
      } else {
        result += '$';
      }
    }
  }
  result.append(m_subject, copied);
  return result;
}

}  // namespace quarn
