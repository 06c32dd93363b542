#pragma once
// Output helpers shared by the search and details subcommands: JSON strings, tab-separated
// cells and an aligned table, all over UTF-8 text.

#include <string>
#include <string_view>
#include <vector>

namespace quarn::cli {

// `utf8` as a quoted JSON string (control characters escaped).
std::string JsonString(std::string_view utf8);

// `utf8` with tabs, line breaks and every other control character (ESC, BEL, DEL...) turned
// into spaces: it stays one tab-separated cell, and text cut from a site cannot steer the
// terminal it is printed on.
std::string TsvCell(std::string_view utf8);

// Lines of `rows` (the first one the header) with every column but the last padded to its
// widest cell, counting East Asian wide characters as two columns.
std::string AlignedTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace quarn::cli
