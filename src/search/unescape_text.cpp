#include "search/unescape_text.h"

#include <optional>
#include <utility>

#include "base/code_page.h"

namespace quarn {
namespace {

// The text travels through the literal as UTF-16 code units, as a script engine sees it.
using Units = std::u16string;

constexpr char16_t kRightQuote = u'\u2019';  // stands in for "'" inside the literal

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsOctal(char16_t c) { return c >= u'0' && c <= u'7'; }

bool IsLineTerminator(char16_t c) {
  return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// Replaces every non-overlapping `from` by `to`, scanning left to right. Builds a new text
// rather than replacing in place, so a title made of many line breaks costs linear time.
void ReplaceAll(Units& text, std::u16string_view from, std::u16string_view to) {
  std::size_t at = text.find(from);
  if (at == Units::npos) {
    return;
  }
  Units out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (; at != Units::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out.append(to);
    copied = at + from.size();
  }
  out.append(text, copied);
  text = std::move(out);
}

Units DecodeUtf8(std::string_view utf8) {
  Units units;
  units.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    if (i + static_cast<std::size_t>(extra) >= utf8.size()) {
      units.push_back(u'?');  // cut sequence at the end (the converter never emits one)
      break;
    }
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    if (code > 0xFFFF) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return units;
}

std::string EncodeUtf8(const Units& units) {
  std::string utf8;
  utf8.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      const bool pair = code <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                        units[i + 1] <= 0xDFFF;
      if (!pair) {
        utf8 += '?';  // a lone surrogate is no character
        continue;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (code >> 18));
      utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

// The value of `text` as the body of a single-quoted literal in non-strict code; nothing when
// it is no valid literal. "\u" never reaches here: every such pair was made "%u" before.
std::optional<Units> EvaluateLiteral(const Units& text) {
  Units out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n' || c == u'\r') {
      return std::nullopt;  // a raw line break ends a literal unterminated
    }
    if (c != u'\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) {
      return std::nullopt;  // the backslash would escape the closing quote
    }
    const char16_t e = text[i];
    switch (e) {
      case u'b': out += u'\b'; break;
      case u't': out += u'\t'; break;
      case u'n': out += u'\n'; break;
      case u'v': out += u'\v'; break;
      case u'f': out += u'\f'; break;
      case u'r': out += u'\r'; break;
      case u'x': {
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) {
          return std::nullopt;
        }
        out += static_cast<char16_t>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
        break;
      }
      default:
        if (IsLineTerminator(e)) {
          // A line continuation; a CR LF pair counts as one line break.
          if (e == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
          }
        } else if (IsOctal(e)) {
          // Legacy octal: up to three digits from 0-3, up to two from 4-7.
          int value = e - u'0';
          const int max_digits = e <= u'3' ? 3 : 2;
          for (int digits = 1; digits < max_digits && i + 1 < text.size() && IsOctal(text[i + 1]);
               ++digits) {
            value = value * 8 + (text[++i] - u'0');
          }
          out += static_cast<char16_t>(value);
        } else {
          out += e;  // any other character stands for itself ("\/", "\8", "\'", "\\")
        }
    }
  }
  return out;
}

// JavaScript's unescape: "%uXXXX" and "%XX" become code units, any other "%" stays.
Units Unescape(const Units& text) {
  Units out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%') {
      if (i + 5 < text.size() && text[i + 1] == u'u' && HexValue(text[i + 2]) >= 0 &&
          HexValue(text[i + 3]) >= 0 && HexValue(text[i + 4]) >= 0 && HexValue(text[i + 5]) >= 0) {
        out += static_cast<char16_t>((HexValue(text[i + 2]) << 12) | (HexValue(text[i + 3]) << 8) |
                                     (HexValue(text[i + 4]) << 4) | HexValue(text[i + 5]));
        i += 5;
        continue;
      }
      if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
        out += static_cast<char16_t>((HexValue(text[i + 1]) << 4) | HexValue(text[i + 2]));
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string UnescapeText(std::string_view gbk) {
  Units text = DecodeUtf8(GbkToUtf8(gbk));
  // Line breaks are carried past the literal as "{$}", which a literal may hold.
  ReplaceAll(text, u"\r\n", u"{$}");
  if (!text.empty() && text.front() == u'\r') {
    text.erase(0, 1);
  }
  // "\u" goes to unescape as "%u", so a broken "\u" escape stays text instead of failing.
  ReplaceAll(text, u"\\u", u"%u");
  ReplaceAll(text, u"'", std::u16string_view(&kRightQuote, 1));

  const std::optional<Units> literal = EvaluateLiteral(text);
  if (!literal) {
    return {};
  }
  Units result = Unescape(*literal);
  ReplaceAll(result, std::u16string_view(&kRightQuote, 1), u"'");
  ReplaceAll(result, u"{$}", u"\r\n");
  std::string out = Utf8ToGbk(EncodeUtf8(result));
  out.resize(out.find('\0') == std::string::npos ? out.size() : out.find('\0'));
  return out;
}

}  // namespace quarn
