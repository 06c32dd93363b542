/*
 * Tests the details readers, which download a result's details page, pull out its file list and
 * settle the current name, magnet and hash. The fixture points the engine1, engine5 and
 * torrent-details bases of a SiteConfig at a loopback server. Each case serves a fixture page at
 * the target it expects, calls the reader, then checks the last request and the returned
 * ResultDetails. Engine 3 needs no download, and missing hashes, boxes or connections leave the
 * file list empty.
 */
#include "search/result_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/code_page.h"
#include "search/fixture_pages.h"
#include "support/loopback_http_server.h"

namespace quarn {
namespace {

using test::FixturePage;
using test::LoopbackHttpServer;

// The address lands in the fourth field, which the tests read back as magnetAddress; the two
// fields between stay empty and the optional link goes last, all converted to GBK.
ResultRecord Row(const std::string& name, const std::string& address, const std::string& link = "") {
  return ResultRecord{Utf8ToGbk(name), "", "", Utf8ToGbk(address), Utf8ToGbk(link)};
}

std::vector<std::string> Utf8(const std::vector<std::string>& texts) {
  std::vector<std::string> converted;
  for (const std::string& text : texts) {
    converted.push_back(GbkToUtf8(text));
  }
  return converted;
}

class ResultDetailsTest : public ::testing::Test {
 protected:
  // Only these three sites get the server's address; engine2 rows carry a full URL of their own.
  ResultDetailsTest() {
    const std::string base = m_server.BaseUrl();
    m_sites.SetBase(Site::kEngine1, base + "/engine1");
    m_sites.SetBase(Site::kEngine5, base + "/engine5");
    m_sites.SetBase(Site::kTorrentDetails, base + "/torrent-details");
  }

  LoopbackHttpServer m_server;
  SiteConfig m_sites = SiteConfig::Defaults();
};

TEST_F(ResultDetailsTest, EachReaderSettlesFilesMagnetAndHash) {
  const std::string base = m_server.BaseUrl();
  struct Case {
    int engine;
    ResultRecord row;
    std::string target;  // the details page requested
    std::string page_file;
    std::vector<std::string> files;
    std::string magnet;
    std::string hash;
  };
  // Engine 1 asks for /hash/ plus the magnet text between "btih:" and "&dn"; engine 4 builds its
  // page path from the address and its magnet from the address and name; engine 5 joins the
  // address to its base and keeps the link as magnet. Each hash is that text upper-cased.
  const std::vector<Case> cases = {
      {1, Row("测试电影", "magnet:?xt=urn:btih:abcdef0123&dn=x"), "/engine1/hash/abcdef0123",
       "engine1_details.html", {"测试电影.mkv | 1.1 GB", "字幕/中文字幕.srt | 56 KB", "说明.txt | 1 KB"},
       "magnet:?xt=urn:btih:abcdef0123&dn=x", "ABCDEF0123"},
      {2, Row("测试电影", base + "/engine2/detail/1-1.html"), "/engine2/detail/1-1.html",
       "engine2_details.html", {"测试电影.mkv | 1.1 GB", "花絮.mp4 | 80 MB"},
       "magnet:?xt=urn:btih:c0ffee0123456789c0ffee0123456789c0ffee01&dn=测试",
       "C0FFEE0123456789C0FFEE0123456789C0FFEE01"},
      // The name goes into the magnet link unchanged, Chinese and spaces included. The
      // second sub-match carries the end of the width attribute along with the size.
      {4, Row("测试 电影", "abc123"), "/torrent-details/torrent/abc123.html", "engine4_details.html",
       {"测试电影.mkv | 1.1 GB", "说明.txt | 1 KB"}, "magnet:?xt=urn:btih:abc123&dn=测试 电影", "ABC123"},
      {5, Row("测试电影", "hash/11.html", "magnet:?xt=urn:btih:ff00&dn=y"), "/engine5/hash/11.html",
       "engine5_details.html", {"测试电影.mkv | 1.1 GB", "花絮/片花.mp4 | 80 MB"}, "magnet:?xt=urn:btih:ff00&dn=y",
       "FF00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("engine " + std::to_string(c.engine));
    m_server.ServeBody(c.target, FixturePage(c.page_file));
    const ResultDetails details = ReadDetails(c.engine, m_sites, c.row);
    // The last request must be the details page, so each case also checks where the reader went.
    EXPECT_EQ(m_server.Requests().back().target, c.target);
    EXPECT_TRUE(details.downloaded);
    EXPECT_EQ(GbkToUtf8(details.label), "当前项目：" + GbkToUtf8(c.row.fileName));
    EXPECT_EQ(details.currentName, c.row.fileName);
    EXPECT_EQ(Utf8(details.files), c.files);
    EXPECT_EQ(GbkToUtf8(details.currentMagnet), c.magnet);
    EXPECT_EQ(details.currentHash, c.hash);
  }
}

TEST_F(ResultDetailsTest, EngineThreeNeedsNoNetwork) {
  const ResultRecord row = Row("电驴", "ed2k://|file|a.mkv|1|ABC|/");
  const ResultDetails details = ReadDetails3(SiteConfig::Defaults(), row);
  EXPECT_EQ(GbkToUtf8(details.label), "当前项目：电驴");
  EXPECT_EQ(details.currentMagnet, row.magnetAddress);
  EXPECT_EQ(details.currentHash, "");
  EXPECT_TRUE(details.files.empty());
  EXPECT_EQ(details.url, "");
  EXPECT_TRUE(m_server.Requests().empty());
}

TEST_F(ResultDetailsTest, MissingPartsLeaveTheFileListEmpty) {
  // A magnet without "&dn" has no hash: the page asked for ends in "/hash/" and finds nothing.
  const ResultDetails first = ReadDetails1(m_sites, Row("a", "magnet:?xt=urn:btih:abc"));
  // With no "&dn" the hash is empty, so the reader still requests the bare "/engine1/hash/" path.
  EXPECT_EQ(m_server.Requests().back().target, "/engine1/hash/");
  EXPECT_TRUE(first.files.empty());
  EXPECT_EQ(first.currentHash, "");
  EXPECT_EQ(GbkToUtf8(first.label), "当前项目：a");

  // A page without the read-only box leaves no magnet; a failed download is told apart.
  m_server.ServeBody("/engine2/detail/none.html", "<html>nothing here</html>");
  const ResultDetails second = ReadDetails2(m_sites, Row("b", m_server.BaseUrl() + "/engine2/detail/none.html"));
  EXPECT_TRUE(second.downloaded);
  EXPECT_EQ(second.currentMagnet, "");
  EXPECT_EQ(second.currentHash, "");

  SiteConfig unreachable = m_sites;
  // Nothing is expected to answer on port 1 of the loopback address, so the download must fail.
  unreachable.SetBase(Site::kTorrentDetails, "http://127.0.0.1:1");
  const ResultDetails fourth = ReadDetails4(unreachable, Row("c", "hash"));
  EXPECT_FALSE(fourth.downloaded);
  EXPECT_TRUE(fourth.files.empty());
  // The magnet is built from the row even though the download failed.
  EXPECT_EQ(fourth.currentMagnet, "magnet:?xt=urn:btih:hash&dn=c");
  EXPECT_EQ(GbkToUtf8(fourth.label), "当前项目：c");
}

TEST(MagnetHash, IsTheUpperCasedTextBeforeTheName) {
  // The text between "btih:" and "&dn", upper-cased; a link lacking "&dn" gives an empty hash.
  EXPECT_EQ(MagnetHash("magnet:?xt=urn:btih:abcDEF09&dn=x"), "ABCDEF09");
  EXPECT_EQ(MagnetHash("magnet:?xt=urn:btih:abc"), "");
  EXPECT_EQ(MagnetHash("ed2k://|file|a|1|abc|/"), "");
}

}  // namespace
}  // namespace quarn
