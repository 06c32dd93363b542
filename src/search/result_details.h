#pragma once
// The details readers, one per engine: from the selected result row they settle what the
// details panel shows (its label and file list) and the current result's name, full magnet
// link and info-hash. Engines 1, 2, 4 and 5 download a details page; engine 3 works from the
// row alone. Readers are plain functions for a worker thread: the window applies the result
// on its own thread.

#include <string>
#include <vector>

#include "search/result_record.h"
#include "search/site_config.h"

namespace quarn {

struct ResultDetails {
  std::string label;               // "当前项目：" and the row's file name
  std::vector<std::string> files;  // one per file: its name, " | ", its size
  std::string currentName;
  std::string currentMagnet;
  std::string currentHash;  // upper case; empty when the magnet link carries none
  std::string url;          // the details page read; empty for engine 3
  bool downloaded = false;  // an answer came back for `url`
};

// Each takes the selected row; the current magnet starts as its "磁力地址" cell.
ResultDetails ReadDetails1(const SiteConfig& sites, const ResultRecord& row);
ResultDetails ReadDetails2(const SiteConfig& sites, const ResultRecord& row);
ResultDetails ReadDetails3(const SiteConfig& sites, const ResultRecord& row);
ResultDetails ReadDetails4(const SiteConfig& sites, const ResultRecord& row);
ResultDetails ReadDetails5(const SiteConfig& sites, const ResultRecord& row);

// The reader of `engine` (1 to 5); an empty result for any other number.
ResultDetails ReadDetails(int engine, const SiteConfig& sites, const ResultRecord& row);

// The info-hash of a magnet link: the text between "magnet:?xt=urn:btih:" and "&dn", with
// ASCII letters upper-cased.
std::string MagnetHash(std::string_view magnet);

}  // namespace quarn
