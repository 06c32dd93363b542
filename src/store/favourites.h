#pragma once
// The favourites: rows of the table 收藏列表 (ID, 文件名, 添加日期, 磁力地址) in the encrypted
// database date.db beside the program. Texts are GBK.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/record_set.h"

namespace quarn {

inline constexpr std::string_view kFavouritesFileName = "date.db";
inline constexpr std::string_view kFavouritesPassword = "860247193";

struct Favourite {
  int id = 0;
  std::string fileName;
  std::string dateAdded;  // year/month/day without leading zeros, e.g. 2014/3/5
  std::string magnetAddress;
  bool operator==(const Favourite&) const = default;
};

// The date text stored with a favourite.
std::string FavouriteDateText(int year, int month, int day);
// Today's date (local time) as FavouriteDateText.
std::string TodayFavouriteDateText();

// Opens (creating when missing) the favourites database with the favourites password, lets a
// write wait briefly for another running copy, and creates the table when the file lacks it.
bool OpenFavouritesDatabase(Database& database, std::string_view file_name);

// The statements on 收藏列表, run on the given database.
class Favourites {
 public:
  explicit Favourites(const Database& database);

  // Called between the row steps of a load, so that a window stays responsive during a long one.
  void setMessagePump(std::function<void()> pump);

  bool createTableIfMissing();
  // Stores a favourite; returns its new ID, 0 when it could not be stored.
  int add(std::string_view file_name, std::string_view magnet_address, std::string_view date_text);
  // All favourites in ID order; empty on failure.
  std::vector<Favourite> load();
  // Deletes the favourite and lowers the ID sequence to the remaining row count - 1, so that
  // the ID of a deleted newest favourite is given again; false when no such favourite exists.
  bool remove(int id);

 private:
  RecordSet recordSet() const;

  const Database& m_database;
  std::function<void()> m_message_pump;
};

}  // namespace quarn
