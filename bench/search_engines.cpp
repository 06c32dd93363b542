// Each engine's page pipeline over a result page of about 500 KB held in memory: percent
// decoding, UTF-8 to GBK, matching (engine 4: JSON reading and unescaping) and the rows
// reported to a list. Reports bytes per second and the time per page.

#include <benchmark/benchmark.h>

#include <string>

#include "search/fixture_pages.h"
#include "search/result_table.h"
#include "search/search_engines.h"

namespace {

constexpr std::size_t kPageBytes = 500 * 1024;

// The engine's fixture page repeated to about 500 KB (three results per copy).
std::string HtmlPage(int engine) {
  const std::string one = quarn::test::FixturePage(
      "engine" + std::to_string(engine) + "_results.html",
      {{"keyword", "电影"}, {"page", "1"}, {"base", "http://127.0.0.1:8765"}});
  std::string page;
  while (page.size() < kPageBytes) {
    page += one;
  }
  return page;
}

// Engine 4's answer with as many results as fit in about 500 KB.
std::string JsonAnswer() {
  std::string answer = "jQuery1102({\"total\":0";
  for (int i = 1; answer.size() < kPageBytes; ++i) {
    answer += ",\"" + std::to_string(i) +
              "\":{\"title\":\"\\u6d4b\\u8bd5\\u7535\\u5f71 " + std::to_string(i) +
              " 1080p\\/x264\",\"torrent_hash\":\"1111222233334444555566667777888899990001\",\"size\":\"1 GB\"}";
  }
  return answer + "})";
}

void BM_EnginePage(benchmark::State& state) {
  const int engine = static_cast<int>(state.range(0));
  const std::string page = engine == 4 ? JsonAnswer() : HtmlPage(engine);
  int rows = 0;
  for (auto _ : state) {
    quarn::ResultTable table;
    rows = quarn::ParseEnginePage(engine, page, table, table.BeginRequest());
    benchmark::DoNotOptimize(rows);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
  state.counters["rows"] = rows;
  state.counters["page_KB"] = static_cast<double>(page.size()) / 1024.0;
}
BENCHMARK(BM_EnginePage)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
