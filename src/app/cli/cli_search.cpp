// quarn-cli search [-e 1..5] [-p PAGE] [--tsv|--json] KEYWORD: runs one engine exactly as the
// window does and prints its rows. An empty result is said on stderr (exit 0); a request
// that got no answer at all is an error.

#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli_arguments.h"
#include "app/cli/cli_command.h"
#include "app/cli/cli_text_output.h"
#include "base/code_page.h"
#include "search/result_table.h"
#include "search/search_engines.h"
#include "search/site_config.h"

namespace quarn::cli {
namespace {

// The output form: --tsv or --json select it, and the readable table is the default.
enum class Format { kTable, kTsv, kJson };

// JSON keys in column order: entry k names Cell(k + 1), because cells are numbered from 1.
constexpr const char* kFieldNames[ResultRecord::kColumnCount] = {
    "fileName", "fileSize", "dateAdded", "magnetAddress", "magnetLink"};

void PrintRows(const std::vector<ResultRecord>& rows, Format format) {
  // Each row becomes one object on its own line. An empty list prints as "[]", so the output is
  // valid JSON either way.
  if (format == Format::kJson) {
    std::cout << "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::cout << (i == 0 ? "\n  {" : ",\n  {");
      for (int column = 1; column <= ResultRecord::kColumnCount; ++column) {
        std::cout << (column == 1 ? "" : ", ") << '"' << kFieldNames[column - 1]
                  << "\": " << JsonString(GbkToUtf8(*rows[i].Cell(column)));
      }
      std::cout << "}";
    }
    std::cout << (rows.empty() ? "]\n" : "\n]\n");
    return;
  }
  // TSV prints no header line, only five cells per row.
  if (format == Format::kTsv) {
    for (const ResultRecord& row : rows) {
      for (int column = 1; column <= ResultRecord::kColumnCount; ++column) {
        std::cout << (column == 1 ? "" : "\t") << TsvCell(GbkToUtf8(*row.Cell(column)));
      }
      std::cout << '\n';
    }
    return;
  }
  // The readable table shows the hidden fifth column only when some row fills it.
  bool has_link = false;
  for (const ResultRecord& row : rows) {
    has_link = has_link || !row.magnetLink.empty();
  }
  // columns also bounds the Cell loop below, so the header and every row hold the same count: six
  // with the link, five without.
  const int columns = has_link ? 5 : 4;
  std::vector<std::vector<std::string>> table{{"#", "文件名", "文件大小", "添加日期", "磁力地址"}};
  if (has_link) {
    table.front().push_back("磁力链接");
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> line{std::to_string(i + 1)};
    for (int column = 1; column <= columns; ++column) {
      line.push_back(GbkToUtf8(*rows[i].Cell(column)));
    }
    table.push_back(std::move(line));
  }
  std::cout << AlignedTable(table);
}

int RunSearch(const Arguments& args) {
  int engine = 1;
  int page = 0;
  bool page_given = false;
  Format format = Format::kTable;
  std::vector<std::string> keywords;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // -e and -p take the next argument only when one exists, so a trailing -e falls through to the
    // unknown-option error. Repeated options overwrite, and the last one wins.
    if ((arg == "-e" || arg == "-p") && i + 1 < args.size()) {
      int* target = arg == "-e" ? &engine : &page;
      if (!ParseNumber(args[++i], target)) {
        return Fail("'" + args[i] + "' is not a number (" + arg + ")");
      }
      page_given = page_given || arg == "-p";
    } else if (arg == "--tsv") {
      format = Format::kTsv;
    } else if (arg == "--json") {
      format = Format::kJson;
    } else if (arg == "--" && i + 1 < args.size()) {
      keywords.push_back(args[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Fail("unknown option '" + arg + "' (usage: quarn-cli search [-e 1..5] [-p PAGE] [--tsv|--json] KEYWORD)");
    } else {
      keywords.push_back(arg);
    }
  }
  if (keywords.size() != 1) {
    return Fail("give exactly one KEYWORD (usage: quarn-cli search [-e 1..5] [-p PAGE] [--tsv|--json] KEYWORD)");
  }
  if (engine < 1 || engine > kEngineCount) {
    return Fail("the engine is 1 to 5, not " + std::to_string(engine));
  }
  // page_given tells an explicit "-p 0" apart from no -p at all. Only the latter asks FirstPage.
  if (!page_given) {
    page = FirstPage(engine);
  }

  const SiteSettings& sites = EnvironmentSiteSettings();
  // Rejected site variables are reported but do not stop the run, which goes ahead with
  // sites.config.
  for (const std::string& rejected : sites.rejected) {
    std::cerr << "quarn-cli: " << rejected << '\n';
  }
  ResultTable table;
  const SearchRun run =
      RunEngine(engine, sites.config, Utf8ToGbk(keywords.front()), page, table, table.BeginRequest());
  if (!run.downloaded) {
    return Fail("no answer from " + run.url);
  }
  const std::vector<ResultRecord> rows = table.Rows();
  // An empty page still exits 0. Only JSON writes anything to stdout, so a parser still receives
  // an array.
  if (rows.empty()) {
    std::cerr << "quarn-cli: no results on page " << page << " of engine " << engine << " ("
              << run.url << ")\n";
    if (format == Format::kJson) {
      std::cout << "[]\n";
    }
    return 0;
  }
  PrintRows(rows, format);
  return 0;
}

const CliCommandRegistration registration({
    "search",
    "[-e 1..5] [-p PAGE] [--tsv|--json] KEYWORD",
    "search one engine (default 1, its first page) as the window does and print the rows",
    RunSearch,
});

}  // namespace
}  // namespace quarn::cli
