// One search-engine page cut up by RegexMatcher, compared in the same run with node's RegExp
// on the same page and pattern. The page is 500 KB of result-list HTML holding 100 results
// among other markup and Chinese text; the pattern is the list pattern of engine 2 (lazy
// [\s\S]*? runs, four groups). The C++ side starts from the GBK page, as the engines do, so it
// pays for the conversion to UTF-8, the matching and reading every group back as GBK.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "base/code_page.h"
#include "search/regex_matcher.h"

namespace {

const std::string kPattern =
    "<tr><td><a href=\"(.*?)\" title=\"[\\s\\S]*?\" target=\"_blank\">[\\s\\S]*?</a></td>"
    "<td class=\"files-size\">(.*?)</td><td class=\"convert-date\">(.*?)</td>"
    "<td class=\"action\"><a href=\"[\\s\\S]*?\" class=\"btn\" title=\"(.*?)\" "
    "target=\"_blank\">Detail</a></td>";

constexpr int kResults = 100;
constexpr size_t kPageBytes = 500 * 1024;

// The page in UTF-8, as downloaded: each result row followed by about 5 KB of other markup.
std::string Utf8Page() {
  const std::string filler =
      "<div class=\"tip\"><span>\xE7\x83\xAD\xE9\x97\xA8\xE6\x90\x9C\xE7\xB4\xA2</span> "
      "<a href=\"/tag/movie\">\xE7\x94\xB5\xE5\xBD\xB1</a> <a href=\"/tag/tv\">\xE5\x89\xA7"
      "\xE9\x9B\x86</a> <em>2024</em></div>\r\n";
  std::string page = "<html><head><title>\xE6\x90\x9C\xE7\xB4\xA2</title></head><body>\r\n";
  const size_t per_result = kPageBytes / kResults;
  for (int i = 0; i < kResults; ++i) {
    const std::string n = std::to_string(i);
    page += "<tr><td><a href=\"/detail/" + n + "\" title=\"\xE7\xA3\x81\xE5\x8A\x9B " + n +
            "\" target=\"_blank\">\xE7\xA3\x81\xE5\x8A\x9B <b>" + n +
            "</b></a></td><td class=\"files-size\">1." + n +
            " GB</td><td class=\"convert-date\">2024-05-" + n +
            "</td><td class=\"action\"><a href=\"/detail/" + n +
            "\" class=\"btn\" title=\"\xE5\xAE\x8C\xE6\x95\xB4\xE7\x89\x88 " + n +
            ".mkv\" target=\"_blank\">Detail</a></td></tr>\r\n";
    const size_t end = per_result * static_cast<size_t>(i + 1);
    while (page.size() + filler.size() < end) page += filler;
  }
  return page + "</body></html>\r\n";
}

void BM_EnginePage(benchmark::State& state) {
  const std::string page = quarn::Utf8ToGbk(Utf8Page());
  size_t bytes_read = 0;
  for (auto _ : state) {
    quarn::RegexMatcher matcher;
    matcher.Create(kPattern, page);
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
      for (int group = 1; group <= 4; ++group) bytes_read += matcher.SubMatchText(i, group).size();
    }
    if (matcher.MatchCount() != kResults) state.SkipWithError("wrong number of matches");
  }
  benchmark::DoNotOptimize(bytes_read);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_EnginePage)->Unit(benchmark::kMillisecond);

// The share of the page's conversion from GBK to UTF-8 (the code-page layer's iconv) in it.
void BM_PageConversion(benchmark::State& state) {
  const std::string page = quarn::Utf8ToGbk(Utf8Page());
  for (auto _ : state) benchmark::DoNotOptimize(quarn::GbkToUtf8(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_PageConversion)->Unit(benchmark::kMillisecond);

// Keeps the console output and notes the mean real time of each benchmark, in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        m_milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Milliseconds(const std::string& name) const {
    const auto found = m_milliseconds.find(name);
    return found == m_milliseconds.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> m_milliseconds;
};

std::string WriteTemporary(const std::string& text) {
  char path[] = "/tmp/quarn_bench_regex_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return std::string();
  close(fd);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Runs the node peer on the same pattern and page; its time per page, or 0 without node.
double NodeMilliseconds() {
  const std::string pattern_file = WriteTemporary(kPattern);
  const std::string page_file = WriteTemporary(Utf8Page());
  const std::string command = "node '" QUARN_SOURCE_DIR "/bench/search_regex_peer.js' '" +
                              pattern_file + "' '" + page_file + "'";
  double milliseconds = 0;
  int matches = 0;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%d %lf", &matches, &milliseconds) != 2) milliseconds = 0;
    pclose(pipe);
  }
  std::remove(pattern_file.c_str());
  std::remove(page_file.c_str());
  if (matches != kResults) return 0;
  return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double node = NodeMilliseconds();
  const double page = reporter.Milliseconds("BM_EnginePage");
  const double conversion = reporter.Milliseconds("BM_PageConversion");
  if (page <= 0 || node <= 0) {
    std::printf("regex page: C++ %.3f ms; node peer unavailable or disagreed\n", page);
    return 0;
  }
  std::printf("regex page (500 KB, %d results): C++ %.3f ms (GBK to UTF-8 alone %.3f ms), "
              "node %.3f ms, ratio C++/node %.2f\n",
              kResults, page, conversion, node, page / node);
  return 0;
}
