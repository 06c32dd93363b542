/*
 * Holds the regex patterns that pick rows out of the engines' result pages and files out of the
 * details pages, and builds small pages whose rows those patterns must match. FillPattern turns a
 * pattern into matching text by putting a chosen value where each wildcard stands. PageOf wraps
 * rows in unrelated markup and adds a truncated copy of the first row. EnginePages pairs each
 * pattern with such a page. The engine1 pattern uses the class "[\s|\S]*?", which FillPattern does
 * not treat as a wildcard, so its rows come from Engine1Row instead.
 */
#pragma once
// The page patterns of the search engines and details readers, and small synthetic pages in
// their sites' markup, shared by the regex tests. Texts are UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace quarn::test {

// Seven groups in order: the four values that each end at a "&nbsp;&nbsp;" pair, the text of the
// green span, the href, and the alt text from its first whitespace followed by a non-space onward,
// because the lazy ".*?" before that group gives up as little as it can.
inline const std::string kEngine1Pattern =
    "\n<p class=\"m-meta\">\n[\\s|\\S]*?: (.*?)&nbsp;&nbsp;[\\s|\\S]*?: (.*?)&nbsp;&nbsp;\n"
    "[\\s|\\S]*?: (.*?)&nbsp;&nbsp;\n[\\s|\\S]*?: (.*?)&nbsp;&nbsp;[\\s|\\S]*?: "
    "<span style=\"color: green; font-weight:bold;\">(.*?)</span> &nbsp;&nbsp;\n"
    "<a href=\\x22(.*?)\\x22 alt=\\x22.*?(\\s\\S.*?)\\x22>[\\s|\\S]*?";

// Groups: the row's href, the size cell, the date cell and the title of the Detail button.
inline const std::string kEngine2Pattern =
    "<tr><td><a href=\"(.*?)\" title=\"[\\s\\S]*?\" target=\"_blank\">[\\s\\S]*?</a></td>"
    "<td class=\"files-size\">(.*?)</td><td class=\"convert-date\">(.*?)</td>"
    "<td class=\"action\"><a href=\"[\\s\\S]*?\" class=\"btn\" title=\"(.*?)\" "
    "target=\"_blank\">Detail</a></td>";

inline const std::string kEngine3Pattern =
    "<tr class=\"[\\s\\S]*?\" hash=\"[\\s\\S]*?\">\n    <td>(.*?) \n    <small><a "
    "href=\"[\\s\\S]*?\" target='_blank'>\n    <b>[\\s\\S]*?</b>\n    </a></small>\n    "
    "</td>\n\n    <td width='110' align='right'>\n    <a href=\"[\\s\\S]*?\" target='_blank' "
    "class=\"borderit\">\n    <img border=\"0\" src=\"[\\s\\S]*?\"/>\n    </a>\n    </td>\n    "
    "<td width='70' align='right'>(.*?)\n    \n    </td>\n    <td width='100' "
    "align='right'>(.*?) \n    </td>\n    <td width='140' align='right'>\n        <span "
    "id='btns'>\n        <a href=\"(.*?)\">ED2K</a>";

// Line breaks are CR LF with fixed indents, so matching text must keep that exact whitespace; the
// groups are href, title, span text, creation time, file count and magnet href.
inline const std::string kEngine5Pattern =
    "<div class=\"search-item\">\r\n            <div class=\"item-title\">\r\n                "
    "<a href=\"(.*?)\" title=\"(.*?)\">[\\s\\S]*?\r\n                </a>\r\n            "
    "</div>\r\n            <div class=\"item-list\">\r\n                <p>[\\s\\S]*?<span>"
    "(.*?)</span></p>\r\n            </div>\r\n            <div class=\"item-bar\">\r\n      "
    "          <span>创建时间：<b>(.*?)</b></span><span>大小：<b>[\\s\\S]*?</b></span>"
    "<span>文件数量：<b>(.*?)个</b></span><a href=\"(.*?)\" class=\"download\" "
    "title=\"磁力搜索\">磁力链接</a>";

inline const std::string kDetails1Pattern =
    "\n\n<li>(.*?) &nbsp; &nbsp;\n<span style=\"color:#888\">(.*?)</span>\n</li>\n";

inline const std::string kDetails2Pattern =
    "<td><i class=\"icon-film\"></i> (.*?)</td>\r\n\t\t\t\t\t\t<td "
    "style=\"text-align:right\">(.*?)</td>\r\n\t\t\t\t\t</tr>\r\n\t\t\t\t\t\t\t\t\t\t<tr>\r\n"
    "\t\t\t\t\t\t<td colspan=\"2\" style=\"border-top:none;padding-top:0px\"><script "
    "type=\"text/javascript\" src=\"[\\s\\S]*?\"></script></td>\r\n\t\t\t\t\t</tr>";

// The second group starts inside the width attribute, after "10", so it holds the rest of that tag
// along with the size.
inline const std::string kDetails4Pattern =
    "<tr class=\"a5\"><td><img src=\"[\\s\\S]*?\" width=\"12\" height=\"12\" "
    "alt=\"[\\s\\S]*?\"><span title=\"[\\s\\S]*?\">(.*?)</span></td><td "
    "width=\"10(.*?)</td></tr>";

inline const std::string kDetails5Pattern = "<li>(.*?)<span class=\"lightColor\">(.*?)</span></li>";

// The text a pattern made only of literals, "(.*?)", "[\s\S]*?" and "\x22" matches, with each
// wildcard replaced by the next of `values`.
inline std::string FillPattern(std::string_view pattern, const std::vector<std::string>& values) {
  std::string text;
  size_t next = 0;
  // The three wildcard forms are tried in this order at each position; anything else, other regex
  // escapes included, is copied byte by byte, which is why a pattern with other escapes would not
  // yield matching text.
  for (size_t i = 0; i < pattern.size();) {
    if (pattern.substr(i, 5) == "(.*?)") {
      // values.at throws std::out_of_range when there are more wildcards than values; surplus
      // values are ignored. For kDetails5Pattern and {"a", "1 KB"} the result is <li>a<span
      // class="lightColor">1 KB</span></li>.
      text += values.at(next++);
      i += 5;
    } else if (pattern.substr(i, 8) == "[\\s\\S]*?") {
      text += values.at(next++);
      i += 8;
    } else if (pattern.substr(i, 4) == "\\x22") {
      text += '"';
      i += 4;
    } else {
      text += pattern[i++];
    }
  }
  return text;
}

// Rows between unrelated markup, the last row cut short so that it must not match.
inline std::string PageOf(const std::vector<std::string>& rows, std::string_view line_break) {
  // Noise around every row, with non-ASCII text and a <b> tag, that no pattern may take for a row.
  const std::string noise = "<div class=\"ad\">广告 <b>热门</b> ad</div>" + std::string(line_break);
  std::string page = "<html><body>" + std::string(line_break) + noise;
  for (const auto& row : rows) page += row + std::string(line_break) + noise;
  // The first half of the first row's bytes: the start of a row is present but not its end, so
  // only the full rows may match. rows must not be empty, since front() is read.
  page += rows.front().substr(0, rows.front().size() / 2);
  return page + std::string(line_break) + "</body></html>";
}

// Fills kEngine1Pattern's groups in order, with the fixed values 3, 77 and 42 for the second,
// fourth and fifth groups; the name appears both in alt and as link text.
inline std::string Engine1Row(const std::string& date, const std::string& size,
                              const std::string& magnet, const std::string& name) {
  return "\n<p class=\"m-meta\">\n<span>收录时间: " + date + "&nbsp;&nbsp;文件数: 3&nbsp;&nbsp;\n"
         "大小: " + size + "&nbsp;&nbsp;\n热度: 77&nbsp;&nbsp;</span>下载: <span style=\"color: "
         "green; font-weight:bold;\">42</span> &nbsp;&nbsp;\n<a href=\"" + magnet +
         "\" alt=\"" + name + "\">" + name + "</a></p>";
}

// One subject for the tests: a label for SCOPED_TRACE, the pattern, and a page on which the
// pattern must find exactly two rows.
struct EnginePage {
  std::string name;
  std::string pattern;
  std::string page;
};

inline std::vector<EnginePage> EnginePages() {
  // Each lambda fills one pattern for row number n, putting n into links, sizes and dates so the
  // two rows differ; values follow the pattern's wildcard order, the unnamed "[\s\S]*?" ones
  // included.
  const auto engine2 = [](const std::string& n, const std::string& name) {
    return FillPattern(kEngine2Pattern, {"/hash/" + n, name, "<b>" + name + "</b>", n + ".5 GB",
                                         "2024-0" + n + "-01", "/d/" + n, name + ".mkv"});
  };
  const auto engine3 = [](const std::string& n, const std::string& name) {
    return FillPattern(kEngine3Pattern,
                       {"odd", "H" + n, name, "/t/" + n, "种子", "/dl/" + n, "/i/t.gif",
                        n + "00 MB", "3天前", "ed2k://|file|" + name + "|" + n + "|A1B2|/"});
  };
  const auto engine5 = [](const std::string& n, const std::string& name) {
    return FillPattern(kEngine5Pattern, {"/item/" + n, name, "<em>" + name + "</em>", "01.mkv ",
                                         "1 GB", "2024-01-0" + n, n + " GB", n,
                                         "magnet:?xt=urn:btih:ABC" + n + "&dn=" + name});
  };
  const auto details2 = [](const std::string& file, const std::string& size) {
    return FillPattern(kDetails2Pattern, {file, size, "/js/a.js?" + size});
  };
  const auto details4 = [](const std::string& file, const std::string& size) {
    // The fifth value begins with the end of the width attribute, so the row reads width="100"
    // align="right"> before the size.
    return FillPattern(kDetails4Pattern,
                       {"/i/f.png", "文件", file, file, "0\" align=\"right\">" + size});
  };
  // Engine5 and details2 use CR LF between rows and noise, like the breaks inside their patterns;
  // details1 and details5 are written directly, with no noise and no cut-off row.
  return {
      {"engine1", kEngine1Pattern,
       PageOf({Engine1Row("2024-05-01", "1.2 GB", "magnet:?xt=urn:btih:AB12&dn=x", "电影 名字 2024"),
               Engine1Row("2023-12-31", "700 MB", "magnet:?xt=urn:btih:CD34&dn=y", "Movie  Name")},
              "\n")},
      {"engine2", kEngine2Pattern, PageOf({engine2("1", "电影 一"), engine2("2", "Film Two")}, "\n")},
      {"engine3", kEngine3Pattern, PageOf({engine3("1", "剧集 第1集"), engine3("2", "Show")}, "\n")},
      {"engine5", kEngine5Pattern, PageOf({engine5("1", "纪录片"), engine5("2", "Doc 2")}, "\r\n")},
      {"details1", kDetails1Pattern,
       "<ul>" + FillPattern(kDetails1Pattern, {"第一集.mkv", "1.1 GB"}) +
           FillPattern(kDetails1Pattern, {"extra/readme.txt", "2 KB"}) + "</ul>"},
      {"details2", kDetails2Pattern,
       PageOf({details2("影片.mp4", "1.5 GB"), details2("cover.jpg", "200 KB")}, "\r\n")},
      {"details4", kDetails4Pattern,
       PageOf({details4("字幕.srt", "30 KB"), details4("video.avi", "700 MB")}, "\n")},
      {"details5", kDetails5Pattern,
       "<ul><li>第1集.mp4<span class=\"lightColor\">300 MB</span></li>\r\n"
       "<li>sample.mkv<span class=\"lightColor\">12 MB</span></li></ul>"},
  };
}

}  // namespace quarn::test
