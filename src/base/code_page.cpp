#include "base/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace quarn {
namespace {

enum class Source { Utf8, Gbk };

// Length of the character that starts at `p` in the source encoding, so that an unconvertible
// or invalid character is skipped whole and replaced by exactly one "?".
size_t CharacterLength(Source source, const unsigned char* p, size_t left) {
  size_t length = 1;
  if (source == Source::Gbk) {
    length = (p[0] >= 0x81 && p[0] <= 0xFE) ? 2 : 1;
  } else if (p[0] >= 0xC2 && p[0] <= 0xDF) {
    length = 2;
  } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
    length = 3;
  } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
    length = 4;
  }
  // A sequence cut short, by the end or by a byte that cannot continue it, is one character:
  // its valid start becomes one "?" and the breaking byte is read afresh.
  if (source == Source::Utf8) {
    for (size_t i = 1; i < length; ++i) {
      if (i >= left || (p[i] & 0xC0) != 0x80) return i;
    }
  }
  return length < left ? length : left;
}

// One iconv descriptor per thread and direction: descriptors are not thread-safe, and opening
// one per call would cost more than converting a short text.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Convert(std::string_view in, Source source) {
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    size_t left = in.size();
    while (left > 0) {
      // Pages are mostly ASCII, which both encodings share: copy such runs directly.
      size_t ascii = 0;
      while (ascii < left && p[ascii] < 0x80) ++ascii;
      out.append(reinterpret_cast<const char*>(p), ascii);
      p += ascii;
      left -= ascii;
      if (left == 0) break;
      size_t run = 0;
      while (run < left && p[run] >= 0x80) ++run;
      // Include trailing bytes of a two-byte GBK character, which may be ASCII-range.
      if (source == Source::Gbk && run < left) ++run;
      ConvertRun(p, run, source, out);
      p += run;
      left -= run;
    }
    return out;
  }

 private:
  void ConvertRun(const unsigned char* p, size_t length, Source source, std::string& out) {
    if (m_cd == reinterpret_cast<iconv_t>(-1)) {
      out.append(length, '?');
      return;
    }
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    auto* in = const_cast<char*>(reinterpret_cast<const char*>(p));
    size_t in_left = length;
    while (in_left > 0) {
      const size_t start = out.size();
      out.resize(start + in_left * 2 + 8);
      char* dst = out.data() + start;
      size_t dst_left = out.size() - start;
      const size_t rc = iconv(m_cd, &in, &in_left, &dst, &dst_left);
      out.resize(out.size() - dst_left);
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: one character that cannot be converted or is cut short.
      out.push_back('?');
      const size_t skip =
          CharacterLength(source, reinterpret_cast<const unsigned char*>(in), in_left);
      in += skip;
      in_left -= skip;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
  }

  iconv_t m_cd;
};

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, Source::Utf8);
}

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter converter("UTF-8", "CP936");
  return converter.Convert(gbk, Source::Gbk);
}

}  // namespace quarn
