#include "search/result_details.h"

#include <optional>

#include "base/code_page.h"
#include "search/page_fetch.h"
#include "search/regex_matcher.h"
#include "search/text_cutters.h"
#include "search/url_codec.h"

namespace quarn {
namespace {

// File-list patterns of the details pages (sub-match 1 the file name, 2 its size).
constexpr std::string_view kFilesPattern1 =
    "\n\n<li>(.*?) &nbsp; &nbsp;\n<span style=\"color:#888\">(.*?)</span>\n</li>\n";
constexpr std::string_view kFilesPattern2 =
    "<td><i class=\"icon-film\"></i> (.*?)</td>\r\n\t\t\t\t\t\t<td style=\"text-align:right\">"
    "(.*?)</td>\r\n\t\t\t\t\t</tr>\r\n\t\t\t\t\t\t\t\t\t\t<tr>\r\n\t\t\t\t\t\t"
    "<td colspan=\"2\" style=\"border-top:none;padding-top:0px\"><script type=\"text/javascript\" "
    "src=\"[\\s\\S]*?\"></script></td>\r\n\t\t\t\t\t</tr>";
// Sub-match 2 is the rest of the cell's width attribute and its content, size included
// (Engine4Size cuts the size out of it).
constexpr std::string_view kFilesPattern4 =
    "<tr class=\"a5\"><td><img src=\"[\\s\\S]*?\" width=\"12\" height=\"12\" alt=\"[\\s\\S]*?\">"
    "<span title=\"[\\s\\S]*?\">(.*?)</span></td><td width=\"10(.*?)</td></tr>";
constexpr std::string_view kFilesPattern5 = "<li>(.*?)<span class=\"lightColor\">(.*?)</span></li>";

constexpr std::string_view kMagnetPrefix = "magnet:?xt=urn:btih:";

// The details every reader starts from: the label, the name and the row's magnet cell.
ResultDetails StartDetails(const ResultRecord& row) {
  static const std::string label_prefix = Utf8ToGbk("当前项目：");
  ResultDetails details;
  details.label = label_prefix + row.fileName;
  details.currentName = row.fileName;
  details.currentMagnet = row.magnetAddress;
  return details;
}

// Downloads `url` and returns the decoded page; nothing when no answer came back.
std::optional<std::string> ReadPage(ResultDetails& details, std::string url) {
  details.url = std::move(url);
  const std::optional<std::string> page = FetchPage(details.url);
  if (!page) {
    return std::nullopt;
  }
  details.downloaded = true;
  return UrlDecode(*page, true);
}

// The details page of engine 4 holds the size in a cell whose width attribute the pattern
// cuts in half (0">1.1 GB): the size is what follows the end of the tag.
std::string Engine4Size(std::string_view cell) {
  const std::size_t tag_end = cell.find("\">");
  return std::string(tag_end == std::string_view::npos ? cell : cell.substr(tag_end + 2));
}

std::string SameSize(std::string_view cell) { return std::string(cell); }

void FillFiles(ResultDetails& details, std::string_view pattern, std::string_view page,
               std::string (*size_of)(std::string_view) = SameSize) {
  RegexMatcher matcher;
  matcher.Create(pattern, page);
  const int count = matcher.MatchCount();
  for (int i = 1; i <= count; ++i) {
    details.files.push_back(matcher.SubMatchText(i, 1) + " | " +
                            size_of(matcher.SubMatchText(i, 2)));
  }
}

}  // namespace

std::string MagnetHash(std::string_view magnet) {
  std::string hash = TextBetweenMarks(magnet, kMagnetPrefix, "&dn");
  for (char& c : hash) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return hash;
}

ResultDetails ReadDetails1(const SiteConfig& sites, const ResultRecord& row) {
  ResultDetails details = StartDetails(row);
  // The page is addressed by the hash as written in the magnet link, not upper-cased.
  const std::string hash = TextBetweenMarks(details.currentMagnet, kMagnetPrefix, "&dn");
  details.currentHash = MagnetHash(details.currentMagnet);
  if (const auto page = ReadPage(details, sites.Base(Site::kEngine1) + "/hash/" + hash)) {
    FillFiles(details, kFilesPattern1, *page);
  }
  return details;
}

ResultDetails ReadDetails2(const SiteConfig&, const ResultRecord& row) {
  ResultDetails details = StartDetails(row);
  // The row holds the address of its own details page, which shows the magnet link in a
  // read-only text box.
  const std::optional<std::string> page = ReadPage(details, row.magnetAddress);
  const std::string_view text = page ? std::string_view(*page) : std::string_view();
  details.currentMagnet = TextBetweenMarks(text, "readonly>", "</textarea>");
  details.currentHash = MagnetHash(details.currentMagnet);
  FillFiles(details, kFilesPattern2, text);
  return details;
}

ResultDetails ReadDetails3(const SiteConfig&, const ResultRecord& row) {
  // The row's "ED2K" link is all there is: no download, no file list, no info-hash.
  ResultDetails details = StartDetails(row);
  details.currentHash = MagnetHash(details.currentMagnet);
  return details;
}

ResultDetails ReadDetails4(const SiteConfig& sites, const ResultRecord& row) {
  ResultDetails details = StartDetails(row);
  const std::string& hash = row.magnetAddress;
  if (const auto page =
          ReadPage(details, sites.Base(Site::kTorrentDetails) + "/torrent/" + hash + ".html")) {
    FillFiles(details, kFilesPattern4, *page, Engine4Size);
  }
  // The name goes into the link as it is, not percent-encoded.
  details.currentMagnet = std::string(kMagnetPrefix) + hash + "&dn=" + details.currentName;
  details.currentHash = MagnetHash(details.currentMagnet);
  return details;
}

ResultDetails ReadDetails5(const SiteConfig& sites, const ResultRecord& row) {
  ResultDetails details = StartDetails(row);
  const std::optional<std::string> page =
      ReadPage(details, sites.Base(Site::kEngine5) + "/" + row.magnetAddress);
  details.currentMagnet = row.magnetLink;
  details.currentHash = MagnetHash(details.currentMagnet);
  if (page) {
    FillFiles(details, kFilesPattern5, *page);
  }
  return details;
}

ResultDetails ReadDetails(int engine, const SiteConfig& sites, const ResultRecord& row) {
  switch (engine) {
    case 1: return ReadDetails1(sites, row);
    case 2: return ReadDetails2(sites, row);
    case 3: return ReadDetails3(sites, row);
    case 4: return ReadDetails4(sites, row);
    case 5: return ReadDetails5(sites, row);
    default: return {};
  }
}

}  // namespace quarn
