#pragma once
// The fixture site's pages (tools/fixture-site/pages), with their "{{name}}" placeholders
// filled in, so the tests serve the same bytes as the offline demo.

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace quarn::test {

inline std::string FixturePage(const std::string& name,
                               const std::map<std::string, std::string>& values = {}) {
  std::ifstream file(std::string(QUARN_SOURCE_DIR) + "/tools/fixture-site/pages/" + name,
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string page = bytes.str();
  for (const auto& [key, value] : values) {
    const std::string placeholder = "{{" + key + "}}";
    for (std::size_t at = page.find(placeholder); at != std::string::npos;
         at = page.find(placeholder, at + value.size())) {
      page.replace(at, placeholder.size(), value);
    }
  }
  return page;
}

}  // namespace quarn::test
