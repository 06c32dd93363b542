/*
 * Checks the search engines end to end against a loopback HTTP server. EngineUrl builds each
 * engine's request, RunEngine downloads the answer and cuts it into rows of a ResultTable, and the
 * table's request generations keep a superseded search out of the current list. Each fixture test
 * first serves a page at the exact target the engine is expected to request, then runs the engine
 * and compares both the request and the rows. Keywords are held as GBK throughout and converted to
 * UTF-8 only for comparison.
 */
#include "search/search_engines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/code_page.h"
#include "search/fixture_pages.h"
#include "search/result_table.h"
#include "support/loopback_http_server.h"

namespace quarn {
namespace {

using test::FixturePage;
using test::LoopbackHttpServer;

// The keyword is held in GBK, as RunEngine receives it. kEscapedKeyword is the percent-escaped
// form the tests expect to see in every request URL.
const std::string kKeyword = Utf8ToGbk("电影");
const std::string kEscapedKeyword = "%E7%94%B5%E5%BD%B1";

// Points every engine and the torrent-details site at paths under one server base, so a single
// loopback server can answer them all. Engine n is served under base + "/engine" + n, which is why
// each fixture target begins with that prefix; the other sites keep their defaults.
SiteConfig SitesAt(const std::string& base) {
  SiteConfig sites = SiteConfig::Defaults();
  for (int engine = 1; engine <= kEngineCount; ++engine) {
    sites.SetBase(SiteConfig::EngineSite(engine), base + "/engine" + std::to_string(engine));
  }
  sites.SetBase(Site::kTorrentDetails, base + "/torrent-details");
  return sites;
}

// A row's five cells as UTF-8.
std::vector<std::string> Cells(const ResultRecord& row) {
  std::vector<std::string> cells;
  for (int column = 1; column <= ResultRecord::kColumnCount; ++column) {
    // Columns run from 1 to kColumnCount, and each cell's value is dereferenced directly, so every
    // column must be present in the row.
    cells.push_back(GbkToUtf8(*row.Cell(column)));
  }
  return cells;
}

TEST(SearchEngineUrl, FollowsEachEngineTemplate) {
  // A default-constructed config with short bases makes each engine's template easy to read in the
  // expected URLs.
  SiteConfig sites;
  for (int engine = 1; engine <= kEngineCount; ++engine) {
    sites.SetBase(SiteConfig::EngineSite(engine), "http://e" + std::to_string(engine));
  }
  struct Case {
    int engine;
    std::string keyword;  // GBK
    int page;
    std::string url;
  };
  // Engine numbers 0 and 6 give an empty URL. Engine 5 with an empty keyword still builds its URL,
  // which then ends in "q=".
  const std::vector<Case> cases = {
      // Plain ASCII is still escaped byte by byte.
      {1, "dvd", 1, "http://e1/?s=%64%76%64&p=1"},
      {1, "ab 1", 12, "http://e1/?s=%61%62%20%31&p=12"},
      // Chinese goes out as its UTF-8 bytes, not its GBK bytes.
      {2, kKeyword, 3, "http://e2/search/" + kEscapedKeyword + "/currentPage/3"},
      {3, "x", 2, "http://e3//search/%78?page=2&mode=list"},
      // Engine 4 starts at page 0, with a space before "&start=".
      {4, kKeyword, 0, "http://e4/?s=" + kEscapedKeyword + " &start=0&out=json&orderby=latest"},
      {5, "", 7, "http://e5/search?page=7&q="},
      {0, "x", 1, ""},
      {6, "x", 1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EngineUrl(c.engine, sites, c.keyword, c.page), c.url) << "engine " << c.engine;
  }
  // FirstPage is the number a search starts at: 0 for engine 4, matching the start=0 in its
  // template, and 1 for engines 1 and 5.
  EXPECT_EQ(FirstPage(1), 1);
  EXPECT_EQ(FirstPage(4), 0);
  EXPECT_EQ(FirstPage(5), 1);
}

// Each test gets its own loopback server and result table. Run opens a new request generation
// before calling RunEngine and keeps the SearchRun in m_run, so a test can check the download flag
// and row count after reading the rows.
class SearchEngines : public ::testing::Test {
 protected:
  std::vector<ResultRecord> Run(int engine, int page) {
    const std::uint64_t generation = m_table.BeginRequest();
    m_run = RunEngine(engine, SitesAt(m_server.BaseUrl()), kKeyword, page, m_table, generation);
    return m_table.Rows();
  }

  LoopbackHttpServer m_server;
  ResultTable m_table;
  SearchRun m_run;
};

TEST_F(SearchEngines, EachEngineCutsItsFixturePageIntoRows) {
  const std::string base = m_server.BaseUrl();
  struct Case {
    int engine;
    int page;
    std::string target;  // the request as it reaches the site
    std::string page_file;
    std::string keyword_in_page;
    std::vector<std::string> first_row;
    std::vector<std::string> row_missing_parts;
  };
  // The target is the request as the server must see it, so engine 4's space arrives as %20. The
  // third row of each fixture lacks some parts, and the expected cells show how each engine fills
  // the gaps: empty cells for engines 1, 2 and 5, and "未知" for engine 3's date and for engine 4's
  // size and date.
  const std::vector<Case> cases = {
      {1, 1, "/engine1/?s=" + kEscapedKeyword + "&p=1", "engine1_results.html", "电影",
       {" 电影 测试电影 第1页 一", "1.2 GB", "2014-03-01",
        "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01231001&dn=测试电影", ""},
       {" 缺少大小 第1页 三", "", "", "magnet:?xt=urn:btih:fedcba9876543210fedcba9876543210fedc1003", ""}},
      {2, 2, "/engine2/search/" + kEscapedKeyword + "/currentPage/2", "engine2_results.html", "电影",
       {"电影 测试电影 第2页 一", "1.2 GB", "2014-03-05", base + "/engine2/detail/2-1.html", ""},
       {"缺少日期 第2页 三", "", "", base + "/engine2/detail/2-3.html", ""}},
      {3, 1, "/engine3//search/" + kEscapedKeyword + "?page=1&mode=list", "engine3_results.html", "电影",
       {"电影 测试电影 第1页 一", "1.2 GB", "未知",
        "ed2k://|file|测试.mkv|1288490188|0123456789ABCDEF0123456789ABCDEF|/", ""},
       {"缺少大小 第1页 三", "", "未知", "ed2k://|file|third.txt|1|00000000000000000000000000000000|/", ""}},
      {4, 0, "/engine4/?s=" + kEscapedKeyword + "%20&start=0&out=json&orderby=latest", "engine4_answer.json",
       "\\u7535\\u5f71",
       {"测试电影 电影 第0页 一", "未知", "未知", "1111222233334444555566667777888899990001", ""},
       {"纪录片 第0页 三", "未知", "未知", "ffffeeeeddddccccbbbbaaaa9999888877776603", ""}},
      {5, 1, "/engine5/search?page=1&q=" + kEscapedKeyword, "engine5_results.html", "电影",
       {"电影 测试电影 第1页 一", "1.2 GB", "2014-03-05", "hash/11.html",
        "magnet:?xt=urn:btih:5555666677778888999900001111222233334101&dn=测试"},
       {"缺少大小 第1页 三", "", "", "hash/13.html", "magnet:?xt=urn:btih:0000000000000000000000000000000000000103"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.engine));
    m_server.ServeBody(c.target, FixturePage(c.page_file, {{"keyword", c.keyword_in_page},
                                                           {"page", std::to_string(c.page)},
                                                           {"base", base}}));
    const std::vector<ResultRecord> rows = Run(c.engine, c.page);
    // The last request the server logged must equal the expected target; any change in the
    // engine's URL shows up here.
    EXPECT_EQ(m_server.Requests().back().target, c.target);
    EXPECT_TRUE(m_run.downloaded);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(m_run.rowCount, 3);
    EXPECT_EQ(Cells(rows[0]), c.first_row);
    EXPECT_EQ(Cells(rows[2]), c.row_missing_parts);
  }
}

TEST_F(SearchEngines, TellsAFailedDownloadFromAnEmptyPage) {
  // An empty body at the right target counts as a successful download that simply yields no rows,
  // so downloaded stays true.
  m_server.ServeBody("/engine2/search/" + kEscapedKeyword + "/currentPage/1", "");
  EXPECT_TRUE(Run(2, 1).empty());
  EXPECT_TRUE(m_run.downloaded);

  // Rows of an earlier run are cleared before the request, even when it then fails.
  const std::uint64_t generation = m_table.BeginRequest();
  // A row left in the table under the current generation must be gone after the run, even though
  // the download from port 1 fails.
  m_table.AppendRow(generation);
  m_run = RunEngine(1, SitesAt("http://127.0.0.1:1"), kKeyword, 1, m_table, generation);
  EXPECT_FALSE(m_run.downloaded);
  EXPECT_TRUE(m_table.Rows().empty());
}

TEST_F(SearchEngines, BytesThatAreNoUtf8StillYieldRows) {
  const std::string target = "/engine2/search/" + kEscapedKeyword + "/currentPage/1";
  // The page carries escaped bytes that are not valid UTF-8. Each decodes to "?", and the rest of
  // the title is kept, as the expected text shows.
  m_server.ServeBody(target, FixturePage("engine2_results.html",
                                         {{"keyword", "%FF%C0"}, {"page", "1"}, {"base", "http://x"}}));
  const std::vector<ResultRecord> rows = Run(2, 1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(GbkToUtf8(rows[0].fileName), "?? 测试电影 第1页 一");
}

TEST_F(SearchEngines, JsonAnswersWithoutResultsGiveNoRows) {
  const std::string target = "/engine4/?s=" + kEscapedKeyword + "%20&start=0&out=json&orderby=latest";
  // Each answer is malformed in a different way: wrapped in a callback, not JSON, an array, an
  // error with a nonzero total, a result that is not an object, and an object cut off mid-way.
  // None of them may produce a row.
  for (const char* answer : {"jQuery1102({\"total\":0})", "not json", "[1,2,3]", "{\"total\":2,\"error\":\"busy\"}",
                             "{\"total\":1,\"1\":\"x\"}", "{\"total\":3,\"1\":{\"title\":\"a\""}) {
    m_server.ServeBody(target, answer);
    EXPECT_TRUE(Run(4, 0).empty()) << answer;
  }
}

TEST(ResultTable, DropsTheWritesOfASupersededRequest) {
  ResultTable table;
  const std::uint64_t older = table.BeginRequest();
  table.ClearRows(older);
  table.AppendRow(older);
  // SetCell takes the generation, then a 1-based row, then a 1-based column.
  table.SetCell(older, 1, 1, "old");
  const std::uint64_t newer = table.BeginRequest();
  // Once newer has begun, every write tagged with older is ignored, including this append and the
  // size write below.
  table.AppendRow(older);  // dropped from now on
  table.SetCell(older, 1, 2, "old size");
  // Clearing under the newer generation also removes the row the older request added before it was
  // superseded.
  table.ClearRows(newer);
  table.AppendRow(newer);
  table.SetCell(newer, 1, 1, "new");
  // Writes to a row or column that does not exist are ignored rather than growing the table.
  table.SetCell(newer, 2, 1, "no such row");
  table.SetCell(newer, 1, 6, "no such column");
  table.AppendRow(older);
  const std::vector<ResultRecord> rows = table.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fileName, "new");
  EXPECT_EQ(rows[0].fileSize, "");
}

TEST(SearchSupersedingThread, ASlowOlderSearchNeverMixesIntoTheNewerList) {
  // Page 1 is answered only after the search for page 2 has finished, so all of the older
  // run's rows arrive after the newer run's: none of them may land in the list.
  LoopbackHttpServer server;
  std::promise<void> newer_done;
  const std::shared_future<void> release = newer_done.get_future().share();
  server.SetHandler([&](const test::LoopbackRequest& request) {
    // Only the older run asks for page 1, and its handler blocks until the newer run has finished.
    const bool first_page = request.target.ends_with("&p=1");
    if (first_page) {
      release.wait();
    }
    const std::string page = FixturePage("engine1_results.html", {{"keyword", "k"}, {"page", first_page ? "1" : "2"}});
    return LoopbackHttpServer::MakeResponse("200 OK", "Content-Type: text/html\r\n", page);
  });
  const SiteConfig sites = SitesAt(server.BaseUrl());
  ResultTable table;

  const std::uint64_t older = table.BeginRequest();
  std::thread older_run([&] { RunEngine(1, sites, "k", 1, table, older); });
  // Waiting for the first request makes sure the older run is in flight before the newer
  // generation is opened.
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
  // BeginRequest here supersedes the older generation, and this run completes while the older one
  // is still blocked.
  const SearchRun newer = RunEngine(1, sites, "k", 2, table, table.BeginRequest());
  // Releasing page 1 lets the older run try to write its rows; every one of them must be dropped.
  newer_done.set_value();
  older_run.join();

  EXPECT_EQ(newer.rowCount, 3);
  const std::vector<ResultRecord> rows = table.Rows();
  ASSERT_EQ(rows.size(), 3u);
  for (const ResultRecord& row : rows) {
    EXPECT_NE(GbkToUtf8(row.fileName).find("第2页"), std::string::npos) << GbkToUtf8(row.fileName);
  }
}

}  // namespace
}  // namespace quarn
