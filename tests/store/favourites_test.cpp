/*
 * Tests the favourites store end to end on a real encrypted database file in a temporary folder.
 * It covers dates without leading zeros, adding and loading rows in ID order, and the
 * AUTOINCREMENT counter after deletes. It also checks that any text is stored verbatim, that
 * reopening works only with the right password, and that loads stay correct when the message pump
 * reenters the store. Before each test the fixture opens the file through OpenFavouritesDatabase
 * and hands that same Database to a Favourites object, so helpers such as sequence() read the very
 * connection the store writes through. Names and values are given in GBK through Utf8ToGbk.
 */
#include "store/favourites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "base/code_page.h"
#include "store/temp_folder.h"

namespace quarn {
namespace {

// The table name in GBK; sequence() binds it as a value to find this table's row in
// sqlite_sequence, and other tests splice it into SQL text.
const std::string kTable = Utf8ToGbk("收藏列表");

// Member order matters: m_folder comes before m_path, so file() sees the created folder, and
// m_database comes before m_favourites, which is built from it; destruction runs in reverse, so
// the folder is removed last.
class FavouritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts with the favourites table present in a fresh file; a failure stops the
    // test and prints the database's error text.
    ASSERT_TRUE(OpenFavouritesDatabase(m_database, m_path)) << m_database.errorText();
  }

  // Adds favourites named "f1", "f2", ... and returns their IDs.
  std::vector<int> addNumbered(int count) {
    std::vector<int> ids;
    for (int i = 1; i <= count; ++i) {
      // On an emptied table with a cleared counter the IDs come out as 1 to count, which the
      // sequence cases rely on.
      ids.push_back(
          m_favourites.add("f" + std::to_string(i), "magnet:?xt=" + std::to_string(i), "2014/3/5"));
    }
    return ids;
  }

  // The IDs in the order load() returns them, which the first test shows is ID order.
  std::vector<int> loadedIds() {
    std::vector<int> ids;
    for (const auto& favourite : m_favourites.load()) ids.push_back(favourite.id);
    return ids;
  }

  // Reads the AUTOINCREMENT counter SQLite keeps for the table; when no row matches, readInt fails
  // and seq stays 0.
  int sequence() {
    RecordSet records;
    records.setDatabase(m_database);
    const std::string_view values[] = {kTable};
    int seq = 0;
    records.query("select seq from sqlite_sequence where name = ?", RecordSet::kSql, values);
    records.readInt("seq", seq);
    return seq;
  }

  TempFolder m_folder;
  std::string m_path = m_folder.file("date.db");
  Database m_database;
  Favourites m_favourites{m_database};
};

// FavouriteDateText leaves month and day unpadded, so 2026, 12, 1 gives 2026/12/1; today's text is
// checked the same way, with two slashes and no zero right after one.
TEST(FavouriteDateTextTest, HasNoLeadingZeros) {
  EXPECT_EQ(FavouriteDateText(2014, 3, 5), "2014/3/5");
  EXPECT_EQ(FavouriteDateText(2014, 3, 25), "2014/3/25");
  EXPECT_EQ(FavouriteDateText(2026, 12, 1), "2026/12/1");
  const std::string today = TodayFavouriteDateText();
  EXPECT_EQ(std::count(today.begin(), today.end(), '/'), 2);
  EXPECT_EQ(today.find("/0"), std::string::npos);
}

// Two adds to an empty table get IDs 1 and 2, and repeated loads give the same list; the raw check
// then uses hex() so it sees the stored bytes, not what the record set converts.
TEST_F(FavouritesTest, ANewDatabaseStoresAndListsFavouritesInIdOrder) {
  EXPECT_TRUE(m_favourites.load().empty());
  const std::string name = Utf8ToGbk("电影 合集");
  EXPECT_EQ(m_favourites.add(name, "magnet:?xt=urn:btih:AB", "2014/3/5"), 1);
  EXPECT_EQ(m_favourites.add("second", "magnet:?xt=urn:btih:CD", "2014/3/6"), 2);
  const std::vector<Favourite> expected = {
      {1, name, "2014/3/5", "magnet:?xt=urn:btih:AB"},
      {2, "second", "2014/3/6", "magnet:?xt=urn:btih:CD"},
  };
  EXPECT_EQ(m_favourites.load(), expected);
  EXPECT_EQ(m_favourites.load(), expected) << "loading twice gives the same rows";

  // The table keeps its layout and its UTF-8 text for other readers of the file.
  RecordSet records;
  records.setDatabase(m_database);
  ASSERT_TRUE(records.query("select hex(" + Utf8ToGbk("文件名") + ") as h from " + kTable));
  std::string hex;
  records.readText("h", hex);
  EXPECT_EQ(hex, "E794B5E5BDB120E59088E99B86");
}

TEST_F(FavouritesTest, DeletingLowersTheSequenceToTheRemainingCountMinusOne) {
  struct Case {
    const char* what;
    int rows;
    int deleted;
    int sequence_after;
    int next_id;
    std::vector<int> ids_after_add;
  };
  // SQLite AUTOINCREMENT gives one more than the larger of the stored counter and the highest
  // remaining ID. Deleting 3 from {1,2,3} leaves counter 1 and highest ID 2, so the next ID is 3.
  // Deleting 1 leaves highest ID 3, so the next is 4. The last case fixes the numbers expected for
  // an emptied table.
  const Case cases[] = {
      {"the highest ID is given again", 3, 3, 1, 3, {1, 2, 3}},
      {"a lower ID leaves a gap", 3, 1, 1, 4, {2, 3, 4}},
      {"the last row: sequence -2, next ID 1", 1, 1, -2, 1, {1}},
  };
  for (const auto& c : cases) {
    // Clears both the rows and the counter so each case starts from ID 1; one execute call runs
    // both statements.
    ASSERT_TRUE(m_database.execute("delete from " + kTable + "; delete from sqlite_sequence"));
    addNumbered(c.rows);
    EXPECT_TRUE(m_favourites.remove(c.deleted)) << c.what;
    EXPECT_EQ(sequence(), c.sequence_after) << c.what;
    if (c.rows == 1) {
      EXPECT_TRUE(m_favourites.load().empty()) << c.what;
    }
    EXPECT_EQ(m_favourites.add("new", "magnet:", "2014/3/5"), c.next_id) << c.what;
    EXPECT_EQ(loadedIds(), c.ids_after_add) << c.what;
  }
}

// IDs that match no row, a negative one included, make remove return false and leave the counter
// at 2 and both rows in place.
TEST_F(FavouritesTest, DeletingAnUnknownIdChangesNothing) {
  addNumbered(2);
  EXPECT_FALSE(m_favourites.remove(9));
  EXPECT_FALSE(m_favourites.remove(-1));
  EXPECT_EQ(sequence(), 2);
  EXPECT_EQ(loadedIds(), (std::vector<int>{1, 2}));
}

TEST_F(FavouritesTest, HostileValuesAreStoredAsPlainText) {
  // A character for each lead byte that GBK fills with a trail byte in the ASCII range, where
  // the quote, backslash and brackets live.
  std::string every_gbk_lead;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    // The trail byte is 0x40 plus the lead modulo 0x3F, so it falls in 0x40..0x7E; for example
    // lead 0x9A gives 0x9A % 0x3F = 28 and trail 0x5C, the backslash.
    const std::string character = {static_cast<char>(lead), static_cast<char>(0x40 + lead % 0x3F)};
    // Keeps only pairs that survive a round trip through UTF-8, dropping byte pairs that are not a
    // GBK character.
    if (Utf8ToGbk(GbkToUtf8(character)) == character) every_gbk_lead += character;
  }
  // Guards against the round trip filtering out most of the 126 lead bytes.
  ASSERT_GT(every_gbk_lead.size(), 150u);
  const std::string values[] = {
      "it's",
      "'); DROP TABLE " + kTable + "; --",
      "x','1','2'); DELETE FROM " + kTable + "; --",
      "\"quoted\" [bracketed] ?1 :name @v $v",
      "tab\there\nnewline\r\x01\x1f\x7f",
      every_gbk_lead,
      std::string(100000, 'a') + Utf8ToGbk("长"),
  };
  for (const auto& value : values) {
    // Each value goes into all three columns, so every field is tried with every value.
    const int id = m_favourites.add(value, value, value);
    // Only the first 40 bytes, converted to UTF-8, go into the message, which keeps a failure on
    // the 100000-byte value readable.
    ASSERT_GT(id, 0) << GbkToUtf8(value.substr(0, 40));
  }
  const std::vector<Favourite> loaded = m_favourites.load();
  ASSERT_EQ(loaded.size(), std::size(values));
  for (size_t i = 0; i < loaded.size(); ++i) {
    EXPECT_EQ(loaded[i].fileName, values[i]) << i;
    EXPECT_EQ(loaded[i].dateAdded, values[i]) << i;
    EXPECT_EQ(loaded[i].magnetAddress, values[i]) << i;
  }
  // The table still existing shows that the DROP TABLE text in the values never ran as SQL.
  EXPECT_TRUE(m_database.tableExists(kTable));
}

TEST_F(FavouritesTest, ReopeningFindsTheStoredRowsAndAWrongPasswordIsRefused) {
  addNumbered(2);
  m_database.close();

  Database reopened;
  ASSERT_TRUE(OpenFavouritesDatabase(reopened, m_path)) << reopened.errorText();
  EXPECT_EQ(Favourites(reopened).load().size(), 2u);

  Database wrong;
  // A direct open with another password is refused with SQLite's not-a-database message.
  EXPECT_FALSE(wrong.open(m_path, "123456", false));
  EXPECT_EQ(wrong.errorText(), "file is encrypted or is not a database");
}

TEST_F(FavouritesTest, AFileWithoutTheTableGetsIt) {
  const std::string path = m_folder.file("bare.db");
  {
    Database bare;
    // The inner block ends this Database before OpenFavouritesDatabase reopens the same file.
    ASSERT_TRUE(bare.open(path, kFavouritesPassword, true));
    ASSERT_TRUE(bare.execute("create table other (a Integer)"));
  }
  Database database;
  ASSERT_TRUE(OpenFavouritesDatabase(database, path));
  EXPECT_TRUE(database.tableExists(kTable));
  EXPECT_TRUE(database.tableExists("other"));
  Favourites favourites(database);
  EXPECT_EQ(favourites.add("a", "b", "c"), 1);
}

// When opening fails, the Favourites built on that Database still answers every call: add gives 0,
// load gives an empty list and remove gives false.
TEST_F(FavouritesTest, AFileWithAnotherPasswordIsNotOpened) {
  const std::string path = m_folder.file("other.db");
  {
    Database other;
    ASSERT_TRUE(other.open(path, "another password", true));
    ASSERT_TRUE(other.execute("create table t (a Integer)"));
  }
  Database database;
  EXPECT_FALSE(OpenFavouritesDatabase(database, path));
  EXPECT_EQ(database.errorText(), "file is encrypted or is not a database");
  Favourites favourites(database);
  EXPECT_EQ(favourites.add("a", "b", "c"), 0);
  EXPECT_TRUE(favourites.load().empty());
  EXPECT_FALSE(favourites.remove(1));
}

// The pump runs window handlers in the middle of a load; one that loads or adds favourites
// itself must neither cut that load short nor empty it.
TEST_F(FavouritesTest, LoadsPumpMessagesAndSurviveHandlersThatUseTheFavourites) {
  // Five rows give four pumps per load, one for each row after the first. The handler acts only on
  // the second pump, so the nested load and add run once, in the middle of the outer walk. The
  // nested load's own four pumps bring the total to 8.
  addNumbered(5);
  int pumped = 0;
  std::vector<Favourite> nested;
  int added = 0;
  m_favourites.setMessagePump([&] {
    if (++pumped != 2) return;
    nested = m_favourites.load();
    added = m_favourites.add("during", "magnet:", "2014/3/5");
  });
  // The outer load still returns 1..5 and leaves out ID 6, which was added during the walk.
  EXPECT_EQ(loadedIds(), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(pumped, 4 + 4) << "one pump per row after the first, in both loads";
  EXPECT_EQ(nested.size(), 5u);
  EXPECT_EQ(added, 6);
  // An empty pump is set so the last load runs without the handler.
  m_favourites.setMessagePump({});
  EXPECT_EQ(loadedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Another running copy holds the write lock for a moment; the add waits for it.
TEST_F(FavouritesTest, AddWaitsForAnotherCopysWriteThread) {
  Database other;
  ASSERT_TRUE(OpenFavouritesDatabase(other, m_path));
  // A second connection to the same file takes the write lock with begin immediate and inserts ID
  // 100 in the open transaction.
  ASSERT_TRUE(other.execute("begin immediate"));
  ASSERT_TRUE(other.execute("insert into " + kTable + " (ID) values (100)"));

  // The add runs on another thread so this one can commit while it waits; it must neither fail nor
  // give up before the commit.
  auto added = std::async(std::launch::async, [this] { return m_favourites.add("a", "b", "c"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(other.commit());
  // After the commit the add sees row 100, so AUTOINCREMENT gives 101.
  EXPECT_EQ(added.get(), 101);
}

}  // namespace
}  // namespace quarn
