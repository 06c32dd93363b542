// quarn-cli details -e N --file-name TEXT --magnet-address TEXT [--magnet-link TEXT] [--json]:
// runs an engine's details reader on one result row, as a double-click in the window does,
// and prints the label, the file rows, the magnet link and the info-hash.

#include <iostream>
#include <string>
#include <string_view>

#include "app/cli/cli_arguments.h"
#include "app/cli/cli_command.h"
#include "app/cli/cli_text_output.h"
#include "base/code_page.h"
#include "search/result_details.h"
#include "search/search_engines.h"
#include "search/site_config.h"

namespace quarn::cli {
namespace {

// Appended to every usage error, so the synopsis is shown whichever argument was wrong.
constexpr const char* kUsage =
    "usage: quarn-cli details -e 1..5 --file-name TEXT --magnet-address TEXT [--magnet-link TEXT] [--json]";

// JSON output carries currentName as well. The plain-text form leaves it out and prints one field
// per line. Every field is converted from GBK to UTF-8 first.
void PrintDetails(const ResultDetails& details, bool json) {
  if (json) {
    std::cout << "{\"label\": " << JsonString(GbkToUtf8(details.label)) << ", \"files\": [";
    for (std::size_t i = 0; i < details.files.size(); ++i) {
      // A comma goes before every file except the first, so a row with no files prints "[]".
      std::cout << (i == 0 ? "" : ", ") << JsonString(GbkToUtf8(details.files[i]));
    }
    std::cout << "], \"currentName\": " << JsonString(GbkToUtf8(details.currentName))
              << ", \"currentMagnet\": " << JsonString(GbkToUtf8(details.currentMagnet))
              << ", \"currentHash\": " << JsonString(GbkToUtf8(details.currentHash)) << "}\n";
    return;
  }
  // Every text comes from a site: printed one line each, control characters neutralised.
  const auto line = [](std::string_view gbk) { return TsvCell(GbkToUtf8(gbk)); };
  std::cout << line(details.label) << '\n';
  for (const std::string& file : details.files) {
    std::cout << "  " << line(file) << '\n';
  }
  std::cout << "magnet: " << line(details.currentMagnet) << '\n';
  std::cout << "hash: " << line(details.currentHash) << '\n';
}

int RunDetails(const Arguments& args) {
  int engine = 0;
  bool json = false;
  ResultRecord row;
  // An option that needs a value takes the next argument only when one exists. For example, a
  // trailing "-e" falls through to the unexpected-argument error. A repeated option keeps its last
  // value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "-e" && has_value) {
      if (!ParseNumber(args[++i], &engine)) {
        return Fail("'" + args[i] + "' is not an engine number");
      }
    } else if (arg == "--file-name" && has_value) {
      // Row fields are stored in GBK, the encoding the details reader works on.
      row.fileName = Utf8ToGbk(args[++i]);
    } else if (arg == "--magnet-address" && has_value) {
      row.magnetAddress = Utf8ToGbk(args[++i]);
    } else if (arg == "--magnet-link" && has_value) {
      row.magnetLink = Utf8ToGbk(args[++i]);
    } else if (arg == "--json") {
      json = true;
    } else {
      return Fail("unexpected argument '" + arg + "' (" + kUsage + ")");
    }
  }
  // engine is still 0 when -e was never given, so a missing engine is caught here too.
  if (engine < 1 || engine > kEngineCount) {
    return Fail(std::string("give the engine, 1 to 5 (") + kUsage + ")");
  }

  const SiteSettings& sites = EnvironmentSiteSettings();
  // Rejected site settings are only reported. The command goes on with whatever config remains.
  for (const std::string& rejected : sites.rejected) {
    std::cerr << "quarn-cli: " << rejected << '\n';
  }
  const ResultDetails details = ReadDetails(engine, sites.config, row);
  PrintDetails(details, json);
  // The details are printed before this check, so partial output appears even on failure. An empty
  // url counts as success.
  if (!details.url.empty() && !details.downloaded) {
    return Fail("no answer from " + GbkToUtf8(details.url) + "; the file list stays empty");
  }
  return 0;
}

// Registers during static initialisation, before main looks up the subcommand.
const CliCommandRegistration registration({
    "details",
    "-e 1..5 --file-name TEXT --magnet-address TEXT [--magnet-link TEXT] [--json]",
    "read one result's details (file list, magnet link, info-hash) as a double-click does",
    RunDetails,
});

}  // namespace
}  // namespace quarn::cli
