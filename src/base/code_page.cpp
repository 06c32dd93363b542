#include "base/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quarn {
namespace {

// Length of the UTF-8 character that starts at `p`, so that an unconvertible or invalid
// character is skipped whole and replaced by exactly one "?".
size_t Utf8CharacterLength(const unsigned char* p, size_t left) {
  size_t length = 1;
  if (p[0] >= 0xC2 && p[0] <= 0xDF) {
    length = 2;
  } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
    length = 3;
  } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
    length = 4;
  }
  // A sequence cut short, by the end or by a byte that cannot continue it, is one character:
  // its valid start becomes one "?" and the breaking byte is read afresh.
  for (size_t i = 1; i < length; ++i) {
    if (i >= left || (p[i] & 0xC0) != 0x80) return i;
  }
  return length < left ? length : left;
}

// UTF-8 to GBK through iconv, one descriptor per thread: descriptors are not thread-safe, and
// opening one per call would cost more than converting a short text.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Convert(std::string_view in) {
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
      ConvertRun(p, run, out);
      p += run;
      left -= run;
    }
    return out;
  }

 private:
  void ConvertRun(const unsigned char* p, size_t length, std::string& out) {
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
          Utf8CharacterLength(reinterpret_cast<const unsigned char*>(in), in_left);
      in += skip;
      in_left -= skip;
      iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
  }

  iconv_t m_cd;
};

// GBK to Unicode for every two-byte character, built once from iconv. Pages are converted
// to UTF-8 again for matching, so this runs over every downloaded page: a table lookup per
// character is several times faster than iconv.
class GbkTable {
 public:
  static constexpr unsigned kTrailCount = 0xFF - 0x40;  // trail bytes 0x40..0xFE

  GbkTable() : m_code_points((0xFF - 0x81) * kTrailCount, 0) {
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in_bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out_bytes[8];
        char* in = in_bytes;
        char* out = reinterpret_cast<char*>(out_bytes);
        size_t in_left = 2;
        size_t out_left = sizeof out_bytes;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) &&
            sizeof out_bytes - out_left == 4) {
          const char32_t code_point = out_bytes[0] | (out_bytes[1] << 8) |
                                      (out_bytes[2] << 16) |
                                      (static_cast<char32_t>(out_bytes[3]) << 24);
          if (code_point <= 0xFFFF) {
            m_code_points[Index(lead, trail)] = static_cast<char16_t>(code_point);
          }
        }
      }
    }
    iconv_close(cd);
  }

  // 0 when the pair has no Unicode character.
  char16_t CodePoint(unsigned char lead, unsigned char trail) const {
    return m_code_points[Index(lead, trail)];
  }

 private:
  static size_t Index(unsigned lead, unsigned trail) {
    return (lead - 0x81) * kTrailCount + (trail - 0x40);
  }

  std::vector<char16_t> m_code_points;
};

const GbkTable& Gbk() {
  static const GbkTable table;
  return table;
}

void AppendUtf8(std::string& out, char16_t code_point) {
  char bytes[3];
  if (code_point < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (code_point >> 6));
    bytes[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    out.append(bytes, 2);
  } else {
    bytes[0] = static_cast<char>(0xE0 | (code_point >> 12));
    bytes[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    out.append(bytes, 3);
  }
}

}  // namespace

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8);
}

std::size_t AsciiRunLength(std::string_view text, std::size_t offset) {
  const char* p = text.data();
  std::size_t i = offset;
  // Eight bytes at a time: pages are mostly markup.
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < text.size() && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i - offset;
}

std::size_t AppendGbkCharacterAsUtf8(std::string& utf8, std::string_view gbk, std::size_t offset) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  if (p[offset] == 0x80) {
    utf8.append("\xE2\x82\xAC");  // the euro sign, GBK's one single-byte character above ASCII
    return 1;
  }
  const std::size_t length = GbkCharacterLength(gbk, offset);
  const char16_t code_point = length == 2 ? Gbk().CodePoint(p[offset], p[offset + 1]) : 0;
  if (code_point != 0) {
    AppendUtf8(utf8, code_point);
  } else {
    utf8.push_back('?');
  }
  return length;
}

std::string GbkToUtf8(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  std::size_t i = 0;
  while (i < gbk.size()) {
    const std::size_t ascii = AsciiRunLength(gbk, i);
    out.append(gbk.data() + i, ascii);
    i += ascii;
    if (i < gbk.size()) i += AppendGbkCharacterAsUtf8(out, gbk, i);
  }
  return out;
}

}  // namespace quarn
