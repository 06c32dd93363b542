#pragma once
// Conversions between the GBK code page (936), in which every text of the program is held,
// and UTF-8, which web pages, the database, the terminal and the window system speak.
// Characters GBK cannot hold, and invalid input bytes, come out as "?"; nothing ever fails.

#include <string>
#include <string_view>

namespace quarn {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

}  // namespace quarn
