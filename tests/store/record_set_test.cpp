/*
 * Tests RecordSet, a cursor over one prepared statement on a Database, against an in-memory table
 * of three rows. It covers where the cursor stands after a query, how moves step forward or
 * restart the statement to go back, and when the message pump runs. It also covers how columns are
 * found and converted, and the helpers that build, filter or rewrite queries. SetUp binds one
 * RecordSet to the database, and each query in a test replaces the previous statement. A failed
 * read sets its output to the type's empty value, which several tests check by seeding a stale
 * value first.
 */
#include "store/record_set.h"

#include <gtest/gtest.h>

#include "base/code_page.h"
#include "store/database.h"

namespace quarn {
namespace {

// A memory database with a three-row table t (ID, Name, flag, data, stamp) and an empty table.
class RecordSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null path opens an in-memory database. The rows hold a three-byte blob, an empty blob and
    // a null, and three stamp texts, one of which is not a date.
    ASSERT_TRUE(m_database.open(std::nullopt, "pw", true));
    ASSERT_TRUE(m_database.execute(
        "create table t (ID Integer Primary Key, Name Text, flag Text, data Blob, stamp Text);"
        "insert into t values (1, 'one', 'yes', x'00ff10', '2014/3/5');"
        "insert into t values (2, 'two', 'no', x'', '2014-03-05 07:08:09');"
        "insert into t values (3, 'three', 'true', null, 'not a date');"
        "create table empty (a Integer)"));
    ASSERT_TRUE(m_records.setDatabase(m_database));
  }

  // Reads Name from the current row; off the rows readText fails and returns an empty string.
  std::string name() const {
    std::string text;
    m_records.readText("Name", text);
    return text;
  }

  Database m_database;
  RecordSet m_records;
};

// A query without rows succeeds and is active, but rowCount reports -1 rather than 0 and the
// cursor stays before the first row; the first moveNext then goes straight to the end.
TEST_F(RecordSetTest, QueryWithoutRowsStandsBeforeTheFirstRowUncounted) {
  ASSERT_TRUE(m_records.query("select * from empty"));
  EXPECT_TRUE(m_records.isActive());
  EXPECT_EQ(m_records.rowCount(), -1);
  EXPECT_EQ(m_records.currentRow(), RecordSet::kBeforeFirst);
  EXPECT_TRUE(m_records.isBeforeFirst());
  EXPECT_FALSE(m_records.isAtEnd());
  int value = 7;
  // readInt fails here and overwrites the seeded 7 with 0.
  EXPECT_FALSE(m_records.readInt("a", value));
  EXPECT_EQ(value, 0);

  EXPECT_FALSE(m_records.moveNext());
  EXPECT_TRUE(m_records.isAtEnd());
  EXPECT_FALSE(m_records.isBeforeFirst());
}

TEST_F(RecordSetTest, WalksThreeRowsForwardsBackwardsAndOffEitherEnd) {
  // With rows, the query lands on row 0 and rowCount counts 3; walking off the end sets
  // kAfterLast, and reads there return empty.
  ASSERT_TRUE(m_records.query("select * from t order by ID"));
  EXPECT_EQ(m_records.rowCount(), 3);
  EXPECT_EQ(m_records.currentRow(), 0);
  EXPECT_EQ(name(), "one");
  EXPECT_TRUE(m_records.moveNext());
  EXPECT_EQ(name(), "two");
  EXPECT_TRUE(m_records.moveNext());
  EXPECT_EQ(name(), "three");
  EXPECT_FALSE(m_records.moveNext());
  EXPECT_TRUE(m_records.isAtEnd());
  EXPECT_EQ(m_records.currentRow(), RecordSet::kAfterLast);
  EXPECT_EQ(name(), "");

  struct Move {
    bool (RecordSet::*move)();
    bool moved;
    int row;
    const char* name;
  };
  // Each move starts where the previous one left off, so the table is one route. After the end,
  // moveFirst restarts. movePrevious from row 0 fails and leaves the cursor before the first row,
  // from where moveNext gives row 0 again.
  const Move moves[] = {
      {&RecordSet::moveFirst, true, 0, "one"},     // from past the end
      {&RecordSet::moveLast, true, 2, "three"},    // forwards
      {&RecordSet::movePrevious, true, 1, "two"},  // backwards restarts the statement
      {&RecordSet::moveFirst, true, 0, "one"},
      {&RecordSet::movePrevious, false, RecordSet::kBeforeFirst, ""},
      {&RecordSet::moveNext, true, 0, "one"},
  };
  for (const auto& m : moves) {
    EXPECT_EQ((m_records.*m.move)(), m.moved) << m.name;
    EXPECT_EQ(m_records.currentRow(), m.row) << m.name;
    EXPECT_EQ(name(), m.name);
  }
  // moveTo the current row succeeds without moving; index 3, past rows 0..2, leaves the cursor at
  // the end.
  EXPECT_TRUE(m_records.moveTo(1));
  EXPECT_TRUE(m_records.moveTo(1));
  EXPECT_EQ(name(), "two");
  EXPECT_FALSE(m_records.moveTo(3));
  EXPECT_TRUE(m_records.isAtEnd());
}

// The query itself does not pump, though it already stands on row 0; each later step of the
// statement pumps once.
TEST_F(RecordSetTest, MovesRunTheMessagePumpBeforeEveryStep) {
  int pumped = 0;
  m_records.setMessagePump([&pumped] { ++pumped; });
  ASSERT_TRUE(m_records.query("select * from t"));
  EXPECT_EQ(pumped, 0);
  EXPECT_TRUE(m_records.moveNext());  // a walk row by row pumps on every row
  EXPECT_EQ(pumped, 1);
  EXPECT_TRUE(m_records.moveFirst());  // restart and one step
  EXPECT_EQ(pumped, 2);
  EXPECT_TRUE(m_records.moveLast());  // two steps
  EXPECT_EQ(pumped, 4);
  EXPECT_FALSE(m_records.moveNext());  // past the end: no step
  EXPECT_EQ(pumped, 4);
}

// A statement that fails to prepare, empty SQL included, leaves the set inactive with no row
// count, and reads and moves fail. A RecordSet never given a database also refuses to query and
// reports 0 changes.
TEST_F(RecordSetTest, FailedPrepareLeavesNoStatement) {
  for (const std::string_view sql : {"select * from missing", "not sql at all", ""}) {
    EXPECT_FALSE(m_records.query(sql)) << sql;
    EXPECT_FALSE(m_records.isActive());
    EXPECT_EQ(m_records.rowCount(), -1);
    std::string text = "stale";
    EXPECT_FALSE(m_records.readText("Name", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(m_records.moveNext());
  }
  RecordSet unbound;
  EXPECT_FALSE(unbound.query("select 1"));
  EXPECT_EQ(unbound.changes(), 0);
}

// Lookup compares names exactly, so ID is found but id and Id are not, and a GBK alias is found by
// the same GBK bytes. Index 5 lies past the three columns and gives an empty name.
// columnDeclaredType gives the table's declared type, and columnBytes gives the size of the
// current row's blob, 3 for x'00ff10'.
TEST_F(RecordSetTest, ColumnsAreFoundByExactName) {
  const std::string sql = Utf8ToGbk("select ID, Name as 名字, data from t");
  ASSERT_TRUE(m_records.query(sql));
  EXPECT_EQ(m_records.columnCount(), 3);
  EXPECT_EQ(m_records.columnIndex("ID"), 0);
  EXPECT_EQ(m_records.columnIndex("id"), -1);
  EXPECT_EQ(m_records.columnIndex("Id"), -1);
  EXPECT_EQ(m_records.columnIndex(Utf8ToGbk("名字")), 1);
  EXPECT_EQ(m_records.columnName(1), Utf8ToGbk("名字"));
  EXPECT_EQ(m_records.columnName(5), "");
  EXPECT_EQ(m_records.columnDeclaredType(2), "Blob");
  EXPECT_EQ(m_records.columnBytes(2), 3);
  EXPECT_EQ(m_records.sql(), sql);
}

TEST_F(RecordSetTest, ReadersConvertEachColumnAndReportMissingOnes) {
  ASSERT_TRUE(m_records.query("select ID, Name, flag, data, stamp, 2.5 as ratio from t"));
  int id = 0;
  std::int64_t id64 = 0;
  double ratio = 0;
  float narrow = 0;
  ByteBuffer bytes;
  DateTime stamp;
  // Reads row 1 through every typed reader. Then value() by name gives the blob as bytes and the
  // integer ID as the string 1.
  EXPECT_TRUE(m_records.readInt("ID", id));
  EXPECT_TRUE(m_records.readInt64("ID", id64));
  EXPECT_TRUE(m_records.readDouble("ratio", ratio));
  EXPECT_TRUE(m_records.readFloat("ratio", narrow));
  EXPECT_TRUE(m_records.readBytes("data", bytes));
  EXPECT_TRUE(m_records.readDateTime("stamp", stamp));
  EXPECT_EQ(id, 1);
  EXPECT_EQ(id64, 1);
  EXPECT_EQ(ratio, 2.5);
  EXPECT_EQ(narrow, 2.5f);
  EXPECT_EQ(bytes, (ByteBuffer{0x00, 0xff, 0x10}));
  // 2014/3/5 reads as that date with a zero time.
  EXPECT_EQ(stamp, (DateTime{2014, 3, 5, 0, 0, 0}));
  EXPECT_EQ(m_records.value("data"), FieldValue(ByteBuffer{0x00, 0xff, 0x10}));
  EXPECT_EQ(m_records.value(1), FieldValue(std::string("one")));
  EXPECT_EQ(m_records.value("ID"), FieldValue(std::string("1")));
  // Both columns are named data; value(1) must give the second column, the blob, and not the first
  // column found under that name.
  ASSERT_TRUE(m_records.query("select Name as data, data from t order by ID"));
  EXPECT_EQ(m_records.value(1), FieldValue(ByteBuffer{0x00, 0xff, 0x10}))
      << "a column read by index, not by a name that another column shares";
  // Requeries the plain columns to reach rows 2 and 3. The dashed stamp with a time parses, the
  // empty blob reads successfully as empty bytes, and a stamp that is not a date fails and resets
  // to a default DateTime.
  ASSERT_TRUE(m_records.query("select ID, Name, flag, data, stamp from t"));

  ASSERT_TRUE(m_records.moveNext());
  EXPECT_TRUE(m_records.readDateTime("stamp", stamp));
  EXPECT_EQ(stamp, (DateTime{2014, 3, 5, 7, 8, 9}));
  EXPECT_TRUE(m_records.readBytes("data", bytes));
  EXPECT_TRUE(bytes.empty());

  ASSERT_TRUE(m_records.moveNext());
  EXPECT_FALSE(m_records.readDateTime("stamp", stamp));
  EXPECT_EQ(stamp, DateTime());

  // A missing name and a name in the wrong case both fail and clear the output.
  FieldValue missing = std::string("stale");
  EXPECT_FALSE(m_records.readValue("nope", missing));
  EXPECT_EQ(missing, FieldValue(std::string()));
  EXPECT_FALSE(m_records.readInt("id", id));
  EXPECT_EQ(id, 0);

  // close gives 0 here and deactivates the set, so a read afterwards fails and clears its output.
  EXPECT_EQ(m_records.close(), 0);
  EXPECT_FALSE(m_records.isActive());
  std::string text = "stale";
  EXPECT_FALSE(m_records.readText("Name", text));
  EXPECT_EQ(text, "");
}

// Only 1, yes, on, true and the GBK 真 read as true. Other texts read as false, other letter cases
// and a trailing space included, yet readBool still returns true because the column exists.
TEST_F(RecordSetTest, ReadBoolAcceptsOnlyTheFiveTrueTexts) {
  const std::pair<std::string, bool> cases[] = {
      {"1", true},    {"yes", true},           {"on", true},
      {"true", true}, {Utf8ToGbk("真"), true}, {"0", false},
      {"YES", false}, {"True", false},         {"no", false},
      {"", false},    {"1 ", false},           {Utf8ToGbk("假"), false},
  };
  for (const auto& [text, expected] : cases) {
    const std::string_view values[] = {text};
    ASSERT_TRUE(m_records.query("select ? as v", RecordSet::kSql, values));
    // Seeding the opposite of the expected value makes a readBool that writes nothing fail the
    // check.
    bool read = !expected;
    EXPECT_TRUE(m_records.readBool("v", read));
    EXPECT_EQ(read, expected) << GbkToUtf8(text);
  }
}

TEST_F(RecordSetTest, QueryForms) {
  int rows = 0;
  // kTable treats the text as a table name. queryScalarInt succeeds for count(*), which yields one
  // row. It fails for select ID, which yields three rows, and sets the output to 0.
  EXPECT_TRUE(m_records.query("t", RecordSet::kTable));
  EXPECT_EQ(m_records.rowCount(), 3);
  EXPECT_TRUE(m_records.queryOrdered("t", "ID desc"));
  EXPECT_EQ(name(), "three");
  EXPECT_TRUE(m_records.queryWhere("t", "flag = 'no'"));
  EXPECT_EQ(m_records.rowCount(), 1);
  EXPECT_TRUE(m_records.queryFirstRow("select * from t"));
  EXPECT_FALSE(m_records.queryFirstRow("select * from empty"));
  EXPECT_TRUE(m_records.hasRows("t", RecordSet::kTable));
  EXPECT_FALSE(m_records.hasRows("empty", RecordSet::kTable));
  EXPECT_TRUE(m_records.queryScalarInt("select count(*) from t", RecordSet::kSql, 0, rows));
  EXPECT_EQ(rows, 3);
  EXPECT_FALSE(m_records.queryScalarInt("select ID from t", RecordSet::kSql, 0, rows));
  EXPECT_EQ(rows, 0);

  const std::string_view values[] = {"2"};
  // The row count uses the same bound value, so it counts IDs 2 and 3.
  EXPECT_TRUE(m_records.query("select Name from t where ID >= ?", RecordSet::kSql, values));
  EXPECT_EQ(m_records.rowCount(), 2) << "the row count must see the same bound values";
}

TEST_F(RecordSetTest, RowCountingRunsOnlyTheFirstStatement) {
  // Only the first statement of the text is run to count rows, so the trailing drop table never
  // runs.
  ASSERT_TRUE(m_records.query("select * from t; drop table t"));
  EXPECT_EQ(m_records.rowCount(), 3);
  EXPECT_TRUE(m_database.tableExists("t"));
}

TEST_F(RecordSetTest, FilterNarrowsTheCurrentQuery) {
  ASSERT_TRUE(m_records.query("select * from t order by ID"));
  // filter adds its condition to the current SQL, first as a WHERE and then joined onto it. ID >
  // 1, ID < 3 and ID = 3 together match nothing, so rowCount is -1.
  EXPECT_TRUE(m_records.filter("ID > 1"));
  EXPECT_EQ(m_records.rowCount(), 2);
  EXPECT_EQ(name(), "two");
  EXPECT_TRUE(m_records.filter("ID < 3"));  // the current SQL now has a WHERE to extend
  EXPECT_EQ(m_records.rowCount(), 1);
  EXPECT_TRUE(m_records.filter("ID = 3"));
  EXPECT_EQ(m_records.rowCount(), -1);
  EXPECT_FALSE(m_records.filter("ID = 1")) << "no current SQL after a query without rows";
}

TEST_F(RecordSetTest, QueryTableAndReplaceInColumn) {
  int rows = 0;
  int columns = 0;
  std::vector<std::vector<std::string>> table;
  // queryTable puts the column names in the first row, so rows counts that header row too: 3 data
  // rows give 4.
  ASSERT_TRUE(m_records.queryTable("select ID, Name from t order by ID", rows, columns, table));
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(columns, 2);
  EXPECT_EQ(table, (std::vector<std::vector<std::string>>{
                       {"ID", "Name"}, {"1", "one"}, {"2", "two"}, {"3", "three"}}));
  // On failure the row count and the table are reset.
  EXPECT_FALSE(m_records.queryTable("select * from missing", rows, columns, table));
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(table.empty());

  // replaceInColumn replaces text inside the column where the condition holds, so o becomes 'o' in
  // one and two, IDs 1 and 2. Quotes in the arguments stay text, so the second call finds no flag
  // containing its search text, changes nothing and still returns true.
  EXPECT_TRUE(m_records.replaceInColumn("t", "Name", "o", "'o'", "ID < 3"));
  EXPECT_TRUE(m_records.replaceInColumn("t", "flag", "', flag='x", "y", ""));
  ASSERT_TRUE(m_records.queryTable("select Name, flag from t order by ID", rows, columns, table));
  EXPECT_EQ(table[1], (std::vector<std::string>{"'o'ne", "yes"}));
  EXPECT_EQ(table[2], (std::vector<std::string>{"tw'o'", "no"}));
  EXPECT_EQ(table[3], (std::vector<std::string>{"three", "true"}));
}

TEST_F(RecordSetTest, SharesTheConnectionOfItsDatabase) {
  // A copied Database shares its handle, and a RecordSet can borrow a raw handle; changes counts
  // the rows the last statement touched. setDatabase refuses an unopened Database.
  Database shared = m_records.database();
  EXPECT_EQ(shared.handle(), m_database.handle());
  RecordSet borrowed;
  EXPECT_TRUE(borrowed.setHandle(m_database.handle()));
  EXPECT_TRUE(borrowed.query("delete from t where ID = 3"));
  EXPECT_EQ(borrowed.changes(), 1);
  EXPECT_FALSE(RecordSet().setDatabase(Database()));

  // The record set keeps the connection usable after its Database lets go of it.
  ASSERT_TRUE(m_records.query("select * from t"));
  m_database.close();
  EXPECT_TRUE(m_records.moveNext());
  EXPECT_EQ(name(), "two");
}

TEST(RecordSetNavigationTest, DisabledControlsByRow) {
  struct Case {
    int row;
    int count;
    NavigationFlags flags;
  };
  const Case cases[] = {
      {1, 0, {true, true, true, true}},   {1, 1, {true, true, true, true}},
      {1, 3, {true, true, false, false}}, {2, 3, {false, false, false, false}},
      {3, 3, {false, false, true, true}},
  };
  for (const auto& c : cases) {
    // navigationFlags takes a 1-based row and a row count. With 0 or 1 rows all four flags are
    // set; at row 1 of 3 the first two are set, at row 3 of 3 the last two, and in the middle
    // none.
    EXPECT_EQ(RecordSet::navigationFlags(c.row, c.count), c.flags) << c.row << "/" << c.count;
  }
}

}  // namespace
}  // namespace quarn
