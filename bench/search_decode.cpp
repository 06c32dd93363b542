// Decoding a downloaded result page: percent-decoding plus UTF-8 to GBK, as every engine does
// to each page before cutting it up. Input: 1 MiB of result-list HTML, mostly ASCII markup
// with Chinese names and escaped magnet links.

#include <benchmark/benchmark.h>

#include <string>

#include "search/url_codec.h"

namespace {

std::string ResultPage() {
  const std::string row =
      "<tr class=\"item\"><td class=\"name\"><a href=\"/detail/8f3a9c\" title=\"\xE7\xA3\x81"
      "\xE5\x8A\x9B\xE6\x90\x9C\xE7\xB4\xA2 2024 \xE5\xAE\x8C\xE6\x95\xB4\xE7\x89\x88\">"
      "\xE7\xA3\x81\xE5\x8A\x9B\xE6\x90\x9C\xE7\xB4\xA2 2024 1080p</a></td>"
      "<td class=\"size\">1.4 GB</td><td class=\"date\">2024-05-01</td>"
      "<td><a href=\"magnet:?xt=urn:btih:8F3A9C0D1E2B3A4C5D6E7F8091A2B3C4D5E6F708"
      "&amp;dn=%E7%A3%81%E5%8A%9B%20100%\">magnet</a></td></tr>\n";
  std::string page;
  page.reserve((1 << 20) + row.size());
  while (page.size() < (1 << 20)) page += row;
  page.resize(1 << 20);
  return page;
}

void BM_DecodePage(benchmark::State& state) {
  const std::string page = ResultPage();
  for (auto _ : state) {
    benchmark::DoNotOptimize(quarn::UrlDecode(page, true));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_DecodePage);

void BM_UrlDecodeOnly(benchmark::State& state) {
  const std::string page = ResultPage();
  for (auto _ : state) {
    benchmark::DoNotOptimize(quarn::UrlDecode(page, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_UrlDecodeOnly);

}  // namespace

BENCHMARK_MAIN();
