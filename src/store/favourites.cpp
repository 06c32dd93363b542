#include "store/favourites.h"

#include <ctime>

#include "base/code_page.h"

namespace quarn {
namespace {

// The statements in the program's GBK, converted once from this file's UTF-8.
struct FavouritesSql {
  std::string create = Utf8ToGbk(
      "create table if not exists 收藏列表 (ID Integer Primary Key AutoIncrement, 文件名 Text, "
      "添加日期 Text, 磁力地址 Text)");
  // The values are bound as parameters, so quotes or SQL in a name stay plain text.
  std::string add =
      Utf8ToGbk("insert into 收藏列表 ([文件名],[添加日期],[磁力地址]) values (?,?,?)");
  std::string load = Utf8ToGbk("Select * from 收藏列表 LIMIT -1");
  std::string remove = Utf8ToGbk("DELETE FROM 收藏列表 WHERE ID=");
  std::string reset_sequence_head = "update sqlite_sequence set seq =";
  std::string reset_sequence_tail = Utf8ToGbk(" where name = '收藏列表'");
  std::string last_id = "select last_insert_rowid()";
  std::string file_name_column = Utf8ToGbk("文件名");
  std::string date_column = Utf8ToGbk("添加日期");
  std::string magnet_column = Utf8ToGbk("磁力地址");
};

const FavouritesSql& Sql() {
  static const FavouritesSql sql;
  return sql;
}

}  // namespace

std::string FavouriteDateText(int year, int month, int day) {
  return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
}

std::string TodayFavouriteDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return FavouriteDateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool OpenFavouritesDatabase(Database& database, std::string_view file_name) {
  return database.open(file_name, kFavouritesPassword, true) &&
         Favourites(database).createTableIfMissing();
}

Favourites::Favourites(const Database& database) : m_database(database) {}

void Favourites::setMessagePump(std::function<void()> pump) { m_message_pump = std::move(pump); }

// Every operation runs on a record set of its own: a load pumps window messages between its
// rows, and a handler run by that pump (another load, an add) must not take over its statement.
RecordSet Favourites::recordSet() const {
  RecordSet records;
  records.setDatabase(m_database);
  records.setMessagePump(m_message_pump);
  return records;
}

bool Favourites::createTableIfMissing() { return recordSet().query(Sql().create); }

int Favourites::add(std::string_view file_name, std::string_view magnet_address,
                    std::string_view date_text) {
  RecordSet records = recordSet();
  const std::string_view values[] = {file_name, date_text, magnet_address};
  int id = 0;
  if (records.query(Sql().add, RecordSet::kSql, values)) {
    records.queryScalarInt(Sql().last_id, RecordSet::kSql, 0, id);
  }
  return id;
}

std::vector<Favourite> Favourites::load() {
  RecordSet records = recordSet();
  std::vector<Favourite> favourites;
  // An empty table leaves the record set before the first row with no row count: nothing to
  // read, and no empty row to invent.
  if (records.query(Sql().load) && records.rowCount() > 0) {
    favourites.reserve(static_cast<size_t>(records.rowCount()));
    do {
      Favourite& favourite = favourites.emplace_back();
      records.readInt("ID", favourite.id);
      records.readText(Sql().file_name_column, favourite.fileName);
      records.readText(Sql().date_column, favourite.dateAdded);
      records.readText(Sql().magnet_column, favourite.magnetAddress);
    } while (records.moveNext());
    // A walk that failed part-way ends before the first row instead of past the last.
    if (!records.isAtEnd()) favourites.clear();
  }
  return favourites;
}

bool Favourites::remove(int id) {
  RecordSet records = recordSet();
  const bool removed = records.query(Sql().remove + std::to_string(id)) && records.changes() > 0;
  if (removed) {
    // The sequence is set to the remaining row count - 1 (-2 when none remain, as the record
    // set counts an empty result as -1). SQLite gives a new row the larger of the sequence and
    // the highest ID, plus one, so only the ID of a deleted newest favourite comes back.
    records.query(Sql().load);
    const int number = records.rowCount() - 1;
    records.query(Sql().reset_sequence_head + std::to_string(number) + Sql().reset_sequence_tail);
  }
  return removed;
}

}  // namespace quarn
