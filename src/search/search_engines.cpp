/*
 * Builds each engine's request address, downloads the answer and reports its results as rows to a
 * ResultSink under one generation. Engines 1, 2, 3 and 5 go through a PatternEngine: a GBK pattern
 * run over the URL-decoded page, plus a table naming which sub-match fills each of the five
 * columns. Engine 4 reads its JSON answer member by member instead. RunEngine clears the sink
 * before parsing, because the parsers address rows from 1.
 */
#include "search/search_engines.h"

#include <array>
#include <optional>

#include "base/code_page.h"
#include "search/json_reader.h"
#include "search/page_fetch.h"
#include "search/regex_matcher.h"
#include "search/unescape_text.h"
#include "search/url_codec.h"

namespace quarn {
namespace {

// What fills a column: a sub-match number, the fixed text "未知", or nothing.
constexpr int kUnknown = -1;
// Zero leaves the cell untouched; sub-matches are numbered from 1, so 0 never names a group.
constexpr int kNotSet = 0;

struct PatternEngine {
  std::string_view pattern;  // UTF-8 here; matched in GBK
  // One entry per ResultRecord column, in column order: a sub-match number, kUnknown or kNotSet.
  // In kEngine1's {7, 3, 1, 6, kNotSet}, the file name comes from group 7, the size from group 3,
  // the date from group 1, the address from group 6, and column 5 stays empty.
  std::array<int, 5> columns;
};

// The sites' markup, byte for byte: leading and trailing line breaks and the indentation are
// part of the patterns. "\x22" is the pattern's own escape for a double quote.
constexpr PatternEngine kEngine1{
    "\n<p class=\"m-meta\">\n[\\s|\\S]*?: (.*?)&nbsp;&nbsp;[\\s|\\S]*?: (.*?)&nbsp;&nbsp;\n"
    "[\\s|\\S]*?: (.*?)&nbsp;&nbsp;\n[\\s|\\S]*?: (.*?)&nbsp;&nbsp;[\\s|\\S]*?: "
    "<span style=\"color: green; font-weight:bold;\">(.*?)</span> &nbsp;&nbsp;\n"
    "<a href=\\x22(.*?)\\x22 alt=\\x22.*?(\\s\\S.*?)\\x22>[\\s|\\S]*?",
    {7, 3, 1, 6, kNotSet}};

constexpr PatternEngine kEngine2{
    "<tr><td><a href=\"(.*?)\" title=\"[\\s\\S]*?\" target=\"_blank\">[\\s\\S]*?</a></td>"
    "<td class=\"files-size\">(.*?)</td><td class=\"convert-date\">(.*?)</td>"
    "<td class=\"action\"><a href=\"[\\s\\S]*?\" class=\"btn\" title=\"(.*?)\" "
    "target=\"_blank\">Detail</a></td>",
    {4, 2, 3, 1, kNotSet}};

// Column 3 always gets "未知"; column 4 takes the ED2K link's href.
constexpr PatternEngine kEngine3{
    "<tr class=\"[\\s\\S]*?\" hash=\"[\\s\\S]*?\">\n    <td>(.*?) \n"
    "    <small><a href=\"[\\s\\S]*?\" target='_blank'>\n    <b>[\\s\\S]*?</b>\n"
    "    </a></small>\n    </td>\n\n    <td width='110' align='right'>\n"
    "    <a href=\"[\\s\\S]*?\" target='_blank' class=\"borderit\">\n"
    "    <img border=\"0\" src=\"[\\s\\S]*?\"/>\n    </a>\n    </td>\n"
    "    <td width='70' align='right'>(.*?)\n    \n    </td>\n"
    "    <td width='100' align='right'>(.*?) \n    </td>\n"
    "    <td width='140' align='right'>\n        <span id='btns'>\n"
    "        <a href=\"(.*?)\">ED2K</a>",
    {1, 2, kUnknown, 4, kNotSet}};

// Column 4 takes the item link (group 1), and the hidden column 5 takes the download link's href
// (group 6).
constexpr PatternEngine kEngine5{
    "<div class=\"search-item\">\r\n            <div class=\"item-title\">\r\n"
    "                <a href=\"(.*?)\" title=\"(.*?)\">[\\s\\S]*?\r\n                </a>\r\n"
    "            </div>\r\n            <div class=\"item-list\">\r\n"
    "                <p>[\\s\\S]*?<span>(.*?)</span></p>\r\n            </div>\r\n"
    "            <div class=\"item-bar\">\r\n"
    "                <span>创建时间：<b>(.*?)</b></span><span>大小：<b>[\\s\\S]*?</b></span>"
    "<span>文件数量：<b>(.*?)个</b></span><a href=\"(.*?)\" class=\"download\" "
    "title=\"磁力搜索\">磁力链接</a>",
    {2, 3, 4, 1, 6}};

// Engine 4 has no entry, since its answer is JSON; a null result means "no pattern".
const PatternEngine* PatternEngineOf(int engine) {
  switch (engine) {
    case 1: return &kEngine1;
    case 2: return &kEngine2;
    case 3: return &kEngine3;
    case 5: return &kEngine5;
    default: return nullptr;
  }
}

// The engines' patterns in GBK, converted once.
const std::string& GbkPattern(int engine) {
  // Indexed by engine number; slot 0 and engine 4's slot stay empty strings. As a function-local
  // static, the array is converted only once, even with concurrent callers.
  static const std::array<std::string, kEngineCount + 1> patterns = [] {
    std::array<std::string, kEngineCount + 1> converted;
    for (int e = 1; e <= kEngineCount; ++e) {
      if (const PatternEngine* pattern_engine = PatternEngineOf(e)) {
        converted[static_cast<std::size_t>(e)] = Utf8ToGbk(pattern_engine->pattern);
      }
    }
    return converted;
  }();
  return patterns[static_cast<std::size_t>(engine)];
}

const std::string& UnknownText() {
  static const std::string unknown = Utf8ToGbk("未知");
  return unknown;
}

int ParsePatternPage(int engine, std::string_view page, ResultSink& sink, std::uint64_t generation) {
  // Dereferenced unchecked: ParseEnginePage has already turned away engines without a pattern.
  const PatternEngine& pattern_engine = *PatternEngineOf(engine);
  const std::string decoded = UrlDecode(page, true);
  RegexMatcher matcher;
  matcher.Create(GbkPattern(engine), decoded);
  const int count = matcher.MatchCount();
  // Row numbers equal match numbers, which holds only because the sink was cleared for this
  // generation.
  for (int row = 1; row <= count; ++row) {
    sink.AppendRow(generation);
    for (int column = 1; column <= 5; ++column) {
      const int source = pattern_engine.columns[static_cast<std::size_t>(column - 1)];
      if (source == kUnknown) {
        sink.SetCell(generation, row, column, UnknownText());
      } else if (source != kNotSet) {
        sink.SetCell(generation, row, column, matcher.SubMatchText(row, source));
      }
    }
  }
  return count;
}

// Engine 4's answer is an object whose members "1" to "n-1" are the results (one more
// member, a count, stands beside them). A missing member adds no row.
int ParseJsonAnswer(std::string_view answer, ResultSink& sink, std::uint64_t generation) {
  JsonReader reader;  // one per run, so overlapping runs never share it
  if (!reader.Parse(answer)) {
    return 0;
  }
  // The top-level member count includes the count member, so with 11 members the loop looks at "1"
  // through "10".
  const int members = reader.Count("");
  // Counts only appended rows, so a skipped member leaves no gap in the row numbers.
  int row = 0;
  for (int i = 1; i < members; ++i) {
    const std::string name = std::to_string(i);
    if (reader.KindOf(name) != JsonKind::kObject) {
      continue;
    }
    sink.AppendRow(generation);
    ++row;
    sink.SetCell(generation, row, 1, UnescapeText(reader.GetText(name + ".title")));
    sink.SetCell(generation, row, 2, UnknownText());
    sink.SetCell(generation, row, 3, UnknownText());
    sink.SetCell(generation, row, 4, reader.GetText(name + ".torrent_hash"));
  }
  return row;
}

}  // namespace

// Engine 4 numbers its pages from 0; the others from 1.
int FirstPage(int engine) { return engine == 4 ? 0 : 1; }

std::string EngineUrl(int engine, const SiteConfig& sites, std::string_view keyword, int page) {
  if (engine < 1 || engine > kEngineCount) {
    return {};
  }
  const std::string& base = sites.Base(SiteConfig::EngineSite(engine));
  const std::string k = UrlEncode(keyword, false, true);
  const std::string p = std::to_string(page);
  switch (engine) {
    case 1: return base + "/?s=" + k + "&p=" + p;
    case 2: return base + "/search/" + k + "/currentPage/" + p;
    case 3: return base + "//search/" + k + "?page=" + p + "&mode=list";
    case 4: return base + "/?s=" + k + " &start=" + p + "&out=json&orderby=latest";
    default: return base + "/search?page=" + p + "&q=" + k;
  }
}

int ParseEnginePage(int engine, std::string_view page, ResultSink& sink, std::uint64_t generation) {
  if (engine == 4) {
    return ParseJsonAnswer(page, sink, generation);
  }
  // An unknown engine reports nothing and returns 0 rows.
  if (PatternEngineOf(engine) == nullptr) {
    return 0;
  }
  return ParsePatternPage(engine, page, sink, generation);
}

SearchRun RunEngine(int engine, const SiteConfig& sites, std::string_view keyword, int page,
                    ResultSink& sink, std::uint64_t generation) {
  SearchRun run;
  if (engine < 1 || engine > kEngineCount) {
    return run;
  }
  // The list is cleared before the download, so a failed download still leaves this generation's
  // list empty.
  sink.ClearRows(generation);
  run.url = EngineUrl(engine, sites, keyword, page);
  const std::optional<std::string> answer = FetchPage(run.url);
  // With no answer, `downloaded` stays false and `rowCount` stays 0, while `url` still shows what
  // was requested.
  if (!answer) {
    return run;
  }
  run.downloaded = true;
  // The count is the number of rows this run appended.
  run.rowCount = ParseEnginePage(engine, *answer, sink, generation);
  return run;
}

}  // namespace quarn
