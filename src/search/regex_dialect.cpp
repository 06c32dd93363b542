#include "search/regex_dialect.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>

namespace quarn {
namespace {

// PCRE2 refuses deeper nesting anyway; the limit keeps the recursive descent off the stack's
// edge for hostile patterns.
constexpr int kMaxNesting = 250;
constexpr std::uint32_t kMaxRepeat = 65535;  // PCRE2's largest {n,m}

// "." in JavaScript: anything but a line terminator.
constexpr std::string_view kDot = "[^\\n\\r\\x{2028}\\x{2029}]";
// With PCRE2_DOTALL "." is any character; a class of nothing never matches.
constexpr std::string_view kAnyCharacter = ".";
constexpr std::string_view kNoCharacter = "[^\\x{0}-\\x{10ffff}]";
// JavaScript's \s beyond the ASCII spaces that PCRE2's \s already holds.
constexpr std::string_view kUnicodeSpaces =
    "\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}\\x{feff}";
// The complement of JavaScript's \s, for \S inside a class.
constexpr std::string_view kNonSpaceRanges =
    "\\x{0}-\\x{8}\\x{e}-\\x{1f}\\x{21}-\\x{9f}\\x{a1}-\\x{167f}\\x{1681}-\\x{1fff}"
    "\\x{200b}-\\x{2027}\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}"
    "\\x{3001}-\\x{d7ff}\\x{e000}-\\x{fefe}\\x{ff00}-\\x{10ffff}";
constexpr std::string_view kLineStart = "(?<![^\\n\\r\\x{2028}\\x{2029}])";
constexpr std::string_view kLineEnd = "(?![^\\n\\r\\x{2028}\\x{2029}])";

bool IsSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(std::uint32_t c, std::string& out) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
  out += buffer;
}

// One member of a character class: a single character or one of \d \D \w \W \s \S.
struct ClassAtom {
  std::uint32_t character = 0;
  char escape = 0;
};

class Translator {
 public:
  Translator(std::string_view pattern, bool multiline, std::string& out)
      : m_pattern(pattern), m_multiline(multiline), m_out(out) {}

  bool Run() {
    CountGroups();
    return ParseDisjunction(0) && m_pos == m_pattern.size();
  }

  size_t LiteralPrefixEnd() const { return m_top_level_alternatives ? 0 : m_literal_prefix_end; }

 private:
  bool AtEnd() const { return m_pos >= m_pattern.size(); }
  char Peek(size_t ahead = 0) const {
    return m_pos + ahead < m_pattern.size() ? m_pattern[m_pos + ahead] : '\0';
  }

  // Backreferences depend on how many groups the whole pattern has, and "\k" on whether any
  // group is named, so those are counted before translating.
  void CountGroups() {
    bool in_class = false;
    for (size_t i = 0; i < m_pattern.size(); ++i) {
      const char c = m_pattern[i];
      if (c == '\\') {
        ++i;
      } else if (c == '[') {
        in_class = true;
      } else if (c == ']') {
        in_class = false;
      } else if (c == '(' && !in_class) {
        const std::string_view rest = m_pattern.substr(i + 1);
        if (rest.empty() || rest[0] != '?') {
          ++m_group_total;
        } else if (rest.size() > 2 && rest[1] == '<' && rest[2] != '=' && rest[2] != '!') {
          ++m_group_total;
          m_has_named_groups = true;
        }
      }
    }
  }

  // Reads one UTF-8 character (the pattern is valid UTF-8).
  std::uint32_t TakeCharacter() {
    const auto lead = static_cast<unsigned char>(m_pattern[m_pos++]);
    int extra = 0;
    std::uint32_t c = lead;
    if (lead >= 0xF0) {
      extra = 3;
      c = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    }
    for (; extra > 0 && !AtEnd(); --extra) {
      c = (c << 6) | (static_cast<unsigned char>(m_pattern[m_pos++]) & 0x3F);
    }
    return c;
  }

  void EmitCharacter(std::uint32_t c) {
    // A lone UTF-16 surrogate cannot occur in a subject made from GBK.
    if (IsSurrogate(c)) {
      m_out += kNoCharacter;
    } else if (c < 0x80 && (IsAsciiLetter(static_cast<char>(c)) || IsDigit(static_cast<char>(c)))) {
      m_out += static_cast<char>(c);
    } else {
      AppendHex(c, m_out);
    }
  }

  // {n}, {n,} or {n,m} at the current position; `length` 0 when there is none.
  struct Braces {
    size_t length = 0;
    std::uint64_t min = 0;
    std::uint64_t max = 0;
    bool unbounded = false;
  };

  Braces ReadBraces() const {
    Braces braces;
    size_t i = m_pos;
    if (i >= m_pattern.size() || m_pattern[i] != '{') return braces;
    auto read_number = [&](std::uint64_t& value) {
      const size_t start = i;
      for (; i < m_pattern.size() && IsDigit(m_pattern[i]); ++i) {
        value = std::min<std::uint64_t>(value * 10 + (m_pattern[i] - '0'), 1ULL << 40);
      }
      return i > start;
    };
    ++i;
    if (!read_number(braces.min)) return braces;
    braces.max = braces.min;
    if (i < m_pattern.size() && m_pattern[i] == ',') {
      ++i;
      braces.max = 0;
      braces.unbounded = !read_number(braces.max);
    }
    if (i >= m_pattern.size() || m_pattern[i] != '}') return braces;
    braces.length = i + 1 - m_pos;
    return braces;
  }

  bool AtQuantifier() const {
    const char c = Peek();
    return !AtEnd() && (c == '*' || c == '+' || c == '?' || ReadBraces().length > 0);
  }

  bool ParseDisjunction(int depth) {
    if (depth > kMaxNesting) return false;
    while (!AtEnd() && Peek() != ')') {
      if (Peek() == '|') {
        m_out += '|';
        ++m_pos;
        if (depth == 0) m_top_level_alternatives = true;
        continue;
      }
      const size_t term_start = m_out.size();
      bool quantifiable = true;
      if (!ParseTerm(depth, quantifiable)) return false;
      if (depth == 0 && m_in_literal_prefix) {
        m_in_literal_prefix = IsOneLiteral(term_start) && !AtQuantifier();
        if (m_in_literal_prefix) m_literal_prefix_end = m_out.size();
      }
      if (!ParseQuantifier(quantifiable)) return false;
    }
    return true;
  }

  // Whether the output from `start` on is one literal character, as EmitCharacter writes it.
  bool IsOneLiteral(size_t start) const {
    const std::string_view term = std::string_view(m_out).substr(start);
    if (term.size() == 1) return true;
    return term.substr(0, 3) == "\\x{" && term.find('}') == term.size() - 1;
  }

  bool ParseQuantifier(bool quantifiable) {
    if (!AtQuantifier()) return true;
    if (!quantifiable) return false;
    const char c = Peek();
    if (c == '{') {
      const Braces braces = ReadBraces();
      if ((!braces.unbounded && braces.max < braces.min) || braces.min > kMaxRepeat ||
          (!braces.unbounded && braces.max > kMaxRepeat)) {
        return false;
      }
      m_out += '{' + std::to_string(braces.min);
      if (braces.unbounded) {
        m_out += ',';
      } else if (braces.max != braces.min) {
        m_out += ',' + std::to_string(braces.max);
      }
      m_out += '}';
      m_pos += braces.length;
    } else {
      m_out += c;
      ++m_pos;
    }
    if (Peek() == '?' && !AtEnd()) {
      m_out += '?';
      ++m_pos;
    }
    // JavaScript has no possessive or stacked quantifiers: "a*+" is "nothing to repeat".
    return !AtQuantifier();
  }

  bool ParseTerm(int depth, bool& quantifiable) {
    const char c = Peek();
    switch (c) {
      case '^':
        ++m_pos;
        m_out += m_multiline ? kLineStart : std::string_view("\\A");
        quantifiable = false;
        return true;
      case '$':
        ++m_pos;
        m_out += m_multiline ? kLineEnd : std::string_view("\\z");
        quantifiable = false;
        return true;
      case '.':
        ++m_pos;
        m_out += kDot;
        return true;
      case '(':
        return ParseGroup(depth, quantifiable);
      case '[':
        return ParseClass();
      case '\\':
        return ParseAtomEscape(quantifiable);
      case '*':
      case '+':
      case '?':
        return false;
      case '{':
        // A "{" that does not open a valid quantifier is a literal; "{2}" alone is an error.
        if (ReadBraces().length > 0) return false;
        ++m_pos;
        EmitCharacter('{');
        return true;
      default:
        EmitCharacter(TakeCharacter());
        return true;
    }
  }

  bool ParseGroup(int depth, bool& quantifiable) {
    ++m_pos;
    if (Peek() != '?') {
      m_out += '(';
    } else if (Peek(1) == ':' || Peek(1) == '=' || Peek(1) == '!') {
      m_out += m_pattern.substr(m_pos - 1, 3);
      m_pos += 2;
    } else if (Peek(1) == '<' && (Peek(2) == '=' || Peek(2) == '!')) {
      m_out += m_pattern.substr(m_pos - 1, 4);
      m_pos += 3;
      quantifiable = false;
    } else if (Peek(1) == '<') {
      const size_t close = m_pattern.find('>', m_pos + 2);
      if (close == std::string_view::npos || close == m_pos + 2) return false;
      m_out += m_pattern.substr(m_pos - 1, close + 2 - m_pos);
      m_pos = close + 1;
    } else {
      return false;
    }
    if (!ParseDisjunction(depth + 1) || Peek() != ')' || AtEnd()) return false;
    ++m_pos;
    m_out += ')';
    return true;
  }

  // A legacy octal escape such as \0, \12 or \377, read from the first digit.
  std::uint32_t TakeOctal() {
    const int first = Peek() - '0';
    std::uint32_t value = static_cast<std::uint32_t>(first);
    ++m_pos;
    const int more = first <= 3 ? 2 : 1;
    for (int i = 0; i < more && IsOctal(Peek()) && !AtEnd(); ++i) {
      value = value * 8 + static_cast<std::uint32_t>(Peek() - '0');
      ++m_pos;
    }
    return value;
  }

  // \xHH or \uHHHH after the letter; false (position unchanged) when the digits are missing.
  bool TakeHex(int digits, std::uint32_t& value) {
    if (m_pos + 1 + static_cast<size_t>(digits) > m_pattern.size()) return false;
    std::uint32_t result = 0;
    for (int i = 1; i <= digits; ++i) {
      const int hex = HexValue(m_pattern[m_pos + static_cast<size_t>(i)]);
      if (hex < 0) return false;
      result = result * 16 + static_cast<std::uint32_t>(hex);
    }
    m_pos += 1 + static_cast<size_t>(digits);
    value = result;
    return true;
  }

  // The escapes that mean one character in and outside classes: \f \n \r \t \v \xHH \uHHHH
  // and identity escapes ("\a" is "a"). `c` and digits are handled by the callers.
  std::uint32_t TakeCharacterEscape() {
    std::uint32_t value = 0;
    switch (Peek()) {
      case 'f': ++m_pos; return '\f';
      case 'n': ++m_pos; return '\n';
      case 'r': ++m_pos; return '\r';
      case 't': ++m_pos; return '\t';
      case 'v': ++m_pos; return '\v';
      case 'x':
        if (TakeHex(2, value)) return value;
        break;
      case 'u':
        if (TakeHex(4, value)) return value;
        break;
      default:
        break;
    }
    return TakeCharacter();
  }

  bool ParseAtomEscape(bool& quantifiable) {
    ++m_pos;
    if (AtEnd()) return false;
    const char c = Peek();
    switch (c) {
      case 'b':
      case 'B':
        m_out += '\\';
        m_out += c;
        ++m_pos;
        quantifiable = false;
        return true;
      case 'd':
      case 'D':
      case 'w':
      case 'W':
        m_out += '\\';
        m_out += c;
        ++m_pos;
        return true;
      case 's':
      case 'S':
        m_out += c == 's' ? "[\\s" : "[^\\s";
        m_out += kUnicodeSpaces;
        m_out += ']';
        ++m_pos;
        return true;
      case 'c':
        if (IsAsciiLetter(Peek(1))) {
          EmitCharacter(static_cast<std::uint32_t>(Peek(1)) % 32);
          m_pos += 2;
        } else {
          // "\c" without a letter is a backslash; the "c" is read as the next term.
          EmitCharacter('\\');
        }
        return true;
      case 'k':
        return ParseNamedBackreference();
      case '0':
        if (!IsDigit(Peek(1))) {
          ++m_pos;
          EmitCharacter(0);
          return true;
        }
        EmitCharacter(TakeOctal());
        return true;
      default:
        break;
    }
    if (IsDigit(c)) return ParseDecimalEscape();
    EmitCharacter(TakeCharacterEscape());
    return true;
  }

  // \N is a backreference when the pattern has at least N groups; otherwise it is a legacy
  // octal escape, or the digit itself for 8 and 9.
  bool ParseDecimalEscape() {
    size_t end = m_pos;
    std::uint64_t number = 0;
    for (; end < m_pattern.size() && IsDigit(m_pattern[end]); ++end) {
      number = std::min<std::uint64_t>(number * 10 + (m_pattern[end] - '0'), 1ULL << 40);
    }
    if (number <= static_cast<std::uint64_t>(m_group_total)) {
      // In a group, because PCRE2 fails a repeated reference to an unset group ("\1+") where
      // JavaScript repeats the empty text.
      m_out += "(?:\\g{" + std::to_string(number) + "})";
      m_pos = end;
    } else if (Peek() >= '8') {
      EmitCharacter(TakeCharacter());
    } else {
      EmitCharacter(TakeOctal());
    }
    return true;
  }

  bool ParseNamedBackreference() {
    if (!m_has_named_groups) {
      EmitCharacter(TakeCharacter());
      return true;
    }
    if (Peek(1) != '<') return false;
    const size_t close = m_pattern.find('>', m_pos + 2);
    if (close == std::string_view::npos || close == m_pos + 2) return false;
    m_out += "(?:\\";
    m_out += m_pattern.substr(m_pos, close + 1 - m_pos);
    m_out += ')';
    m_pos = close + 1;
    return true;
  }

  bool TakeClassAtom(ClassAtom& atom) {
    if (Peek() != '\\') {
      atom.character = TakeCharacter();
      return true;
    }
    ++m_pos;
    if (AtEnd()) return false;
    const char c = Peek();
    switch (c) {
      case 'd':
      case 'D':
      case 'w':
      case 'W':
      case 's':
      case 'S':
        atom.escape = c;
        ++m_pos;
        return true;
      case 'b':
        atom.character = '\b';
        ++m_pos;
        return true;
      case 'c': {
        const char next = Peek(1);
        if (IsAsciiLetter(next) || IsDigit(next) || next == '_') {
          atom.character = static_cast<std::uint32_t>(next) % 32;
          m_pos += 2;
        } else {
          atom.character = '\\';
        }
        return true;
      }
      default:
        break;
    }
    if (IsOctal(c)) {
      atom.character = TakeOctal();
    } else {
      atom.character = TakeCharacterEscape();
    }
    return true;
  }

  void EmitClassRange(std::uint32_t low, std::uint32_t high, std::string& body) {
    // Surrogate code units stand for nothing in a GBK subject; PCRE2 refuses them in UTF mode.
    if (low < 0xD800) {
      AppendHex(low, body);
      if (high > low) {
        body += '-';
        AppendHex(std::min<std::uint32_t>(high, 0xD7FF), body);
      }
    }
    if (high > 0xDFFF) {
      low = std::max<std::uint32_t>(low, 0xE000);
      AppendHex(low, body);
      if (high > low) {
        body += '-';
        AppendHex(high, body);
      }
    }
  }

  bool ParseClass() {
    ++m_pos;
    const bool negated = Peek() == '^' && !AtEnd();
    if (negated) ++m_pos;
    std::string body;
    std::string escapes;
    for (;;) {
      if (AtEnd()) return false;
      if (Peek() == ']') {
        ++m_pos;
        break;
      }
      ClassAtom first;
      if (!TakeClassAtom(first)) return false;
      if (Peek() == '-' && Peek(1) != ']' && m_pos + 1 < m_pattern.size()) {
        ++m_pos;
        ClassAtom last;
        if (!TakeClassAtom(last)) return false;
        if (first.escape == 0 && last.escape == 0) {
          if (first.character > last.character) return false;
          EmitClassRange(first.character, last.character, body);
          continue;
        }
        // A range with a class escape at either end is three members, "-" among them.
        EmitClassAtom(first, body, escapes);
        EmitClassRange('-', '-', body);
        EmitClassAtom(last, body, escapes);
        continue;
      }
      EmitClassAtom(first, body, escapes);
    }
    const auto has = [&](char e) { return escapes.find(e) != std::string::npos; };
    if ((has('s') && has('S')) || (has('d') && has('D')) || (has('w') && has('W'))) {
      m_out += negated ? kNoCharacter : kAnyCharacter;
    } else if (body.empty()) {
      m_out += negated ? kAnyCharacter : kNoCharacter;
    } else {
      m_out += negated ? "[^" : "[";
      m_out += body;
      m_out += ']';
    }
    return true;
  }

  void EmitClassAtom(const ClassAtom& atom, std::string& body, std::string& escapes) {
    switch (atom.escape) {
      case 0:
        EmitClassRange(atom.character, atom.character, body);
        return;
      case 's':
        body += "\\s";
        body += kUnicodeSpaces;
        break;
      case 'S':
        body += kNonSpaceRanges;
        break;
      default:
        body += '\\';
        body += atom.escape;
        break;
    }
    escapes += atom.escape;
  }

  std::string_view m_pattern;
  bool m_multiline;
  std::string& m_out;
  size_t m_pos = 0;
  int m_group_total = 0;
  bool m_has_named_groups = false;
  bool m_top_level_alternatives = false;
  bool m_in_literal_prefix = true;
  size_t m_literal_prefix_end = 0;
};

}  // namespace

bool TranslateJavaScriptPattern(std::string_view pattern, bool multiline, std::string* translated,
                                size_t* literal_prefix_end) {
  translated->clear();
  translated->reserve(pattern.size() * 2);
  Translator translator(pattern, multiline, *translated);
  if (translator.Run()) {
    if (literal_prefix_end != nullptr) *literal_prefix_end = translator.LiteralPrefixEnd();
    return true;
  }
  translated->clear();
  return false;
}

}  // namespace quarn
