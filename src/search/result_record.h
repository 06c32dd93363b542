#pragma once
// One row of the search result list: five GBK cells in column order, exactly as cut from the
// site's page (no trimming, no entity decoding).

#include <string>

namespace quarn {

struct ResultRecord {
  std::string fileName;       // column 1 "文件名"
  std::string fileSize;       // column 2 "文件大小": as the site writes it, or "未知"
  std::string dateAdded;      // column 3 "添加日期": as the site writes it, or "未知"
  std::string magnetAddress;  // column 4 "磁力地址": what the engine's details reader needs
  std::string magnetLink;     // column 5, hidden: engine 5's magnet link, else empty

  static constexpr int kColumnCount = 5;

  // Cell `column` (1 to 5); nullptr outside that range.
  std::string* Cell(int column);
  const std::string* Cell(int column) const;
};

inline std::string* ResultRecord::Cell(int column) {
  switch (column) {
    case 1: return &fileName;
    case 2: return &fileSize;
    case 3: return &dateAdded;
    case 4: return &magnetAddress;
    case 5: return &magnetLink;
    default: return nullptr;
  }
}

inline const std::string* ResultRecord::Cell(int column) const {
  return const_cast<ResultRecord*>(this)->Cell(column);
}

}  // namespace quarn
