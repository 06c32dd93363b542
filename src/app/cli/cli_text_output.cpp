/*
 * Turns UTF-8 text into JSON strings, one-line tab-separated cells and a column-aligned table.
 * AlignedTable pads each cell using DisplayWidth and prints it through TsvCell. TsvCell keeps the
 * byte length, and a control byte counts one column either way, so widths measured on the raw cell
 * still fit the printed one.
 */
#include "app/cli/cli_text_output.h"

#include <algorithm>
#include <cstdio>

namespace quarn::cli {
namespace {

// Terminal columns of a UTF-8 text: CJK, Hangul, full-width forms and the like take two.
std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte. A stray continuation byte (0x80 to 0xBF)
    // counts as one column on its own.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = lead;
    // A sequence cut off at the end keeps its lead byte as the code, counts one column and ends
    // the loop.
    if (length > 1 && i + length <= utf8.size()) {
      // Example: 中 is E4 B8 AD. E4 masked with 0x0F gives 4, and two six-bit steps give 0x4E2D,
      // which lies in 0x2E80 to 0xA4CF, so it takes two columns.
      code = lead & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      }
    }
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
          out += escape;
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string TsvCell(std::string_view utf8) {
  std::string cell(utf8);
  std::replace_if(
      cell.begin(), cell.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return cell;
}

std::string AlignedTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], DisplayWidth(row[column]));
    }
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t column = 0; column < row.size(); ++column) {
      const std::string cell = TsvCell(row[column]);
      line += cell;
      if (column + 1 < row.size()) {
        // The padding is the column's widest cell minus this cell, plus two spaces: "abc" under
        // the 文件名 header (6 columns) gets 5.
        line.append(widths[column] - DisplayWidth(row[column]) + 2, ' ');
      }
    }
    // This drops the padding left behind when the last cell is empty.
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    out += line + '\n';
  }
  return out;
}

}  // namespace quarn::cli
