#pragma once
// The five search engines ("引擎1" to "引擎5"). A run turns a keyword and a page number into
// one request, downloads the answer and reports one row per result to a ResultSink: the
// list is cleared first, then each row is appended empty and filled column by column.
// Engines 1, 2, 3 and 5 cut an HTML page with their pattern; engine 4 reads a JSON answer.
// Runs are plain functions meant for a worker thread: they touch nothing but their sink.

#include <cstdint>
#include <string>
#include <string_view>

#include "search/result_sink.h"
#include "search/site_config.h"

namespace quarn {

inline constexpr int kEngineCount = 5;

// The page a new search starts on: 1, or 0 for engine 4.
int FirstPage(int engine);

// The request address of `engine` for a GBK `keyword` (sent as its UTF-8 bytes, every byte
// percent-escaped) and `page`. Empty for an engine number outside 1 to 5.
std::string EngineUrl(int engine, const SiteConfig& sites, std::string_view keyword, int page);

// Cuts a downloaded answer of `engine` into rows reported to `sink`. Rows are addressed from
// 1, so the sink must have been cleared for `generation` (RunEngine does that before the
// download). Returns the number of rows.
int ParseEnginePage(int engine, std::string_view page, ResultSink& sink, std::uint64_t generation);

struct SearchRun {
  std::string url;          // the address requested
  bool downloaded = false;  // false: no answer came back at all
  int rowCount = 0;
};

// One search or page turn of `engine`, from clearing the list to its last row.
SearchRun RunEngine(int engine, const SiteConfig& sites, std::string_view keyword, int page,
                    ResultSink& sink, std::uint64_t generation);

}  // namespace quarn
