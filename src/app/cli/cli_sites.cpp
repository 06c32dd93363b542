// quarn-cli sites: every outside site the program talks to, its address and where that came
// from (the compiled-in default or its QUARN_SITE_* variable). Unusable variables are reported.

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli_command.h"
#include "app/cli/cli_text_output.h"
#include "search/site_config.h"

namespace quarn::cli {
namespace {

int RunSites(const Arguments& args) {
  if (!args.empty()) {
    return Fail("usage: quarn-cli sites");
  }
  const SiteSettings& settings = EnvironmentSiteSettings();
  std::vector<std::vector<std::string>> table{{"site", "address", "from"}};
  for (const SiteDescription& site : SiteDescriptions()) {
    const bool from_variable = settings.fromVariable[static_cast<std::size_t>(site.site)];
    table.push_back({std::string(site.name), settings.config.Base(site.site),
                     from_variable ? std::string(site.variable) : "default"});
  }
  std::cout << AlignedTable(table);
  for (const std::string& rejected : settings.rejected) {
    std::cerr << "quarn-cli: " << rejected << '\n';
  }
  return 0;
}

const CliCommandRegistration registration({
    "sites",
    "",
    "list the outside sites, their addresses and where each came from (default or variable)",
    RunSites,
});

}  // namespace
}  // namespace quarn::cli
