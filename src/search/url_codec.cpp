#include "search/url_codec.h"

#include <cstring>

#include "base/code_page.h"

namespace quarn {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsPlain(unsigned char c) {
  return c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// The value of a hex digit in either case, or -1.
int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text, bool keep_plain_characters, bool as_utf8) {
  const std::string utf8 = as_utf8 ? GbkToUtf8(text) : std::string();
  const std::string_view bytes = as_utf8 ? std::string_view(utf8) : text;
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (keep_plain_characters && IsPlain(c)) {
      out.push_back(ch);
      continue;
    }
    out.push_back('%');
    out.push_back(kHexDigits[c >> 4]);
    out.push_back(kHexDigits[c & 0x0F]);
  }
  return out;
}

std::string UrlDecode(std::string_view text, bool from_utf8) {
  std::string out;
  out.resize(text.size());
  char* dst = out.data();
  const char* p = text.data();
  const char* const end = p + text.size();
  // Pages are mostly text without escapes: copy the runs between "%" signs whole.
  while (p < end) {
    const auto* percent = static_cast<const char*>(std::memchr(p, '%', end - p));
    const char* run_end = percent ? percent : end;
    std::memcpy(dst, p, run_end - p);
    dst += run_end - p;
    p = run_end;
    if (p == end) break;
    // A "%" and the two characters after it always go together: as the byte they name when
    // both are hex digits, otherwise literally (as much of them as the text holds).
    const size_t taken = end - p < 3 ? static_cast<size_t>(end - p) : 3;
    const int high = taken == 3 ? HexValue(static_cast<unsigned char>(p[1])) : -1;
    const int low = taken == 3 ? HexValue(static_cast<unsigned char>(p[2])) : -1;
    if (high >= 0 && low >= 0) {
      *dst++ = static_cast<char>(high * 16 + low);
    } else {
      std::memcpy(dst, p, taken);
      dst += taken;
    }
    p += taken;
  }
  out.resize(dst - out.data());
  return from_utf8 ? Utf8ToGbk(out) : out;
}

}  // namespace quarn
