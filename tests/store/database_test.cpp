/*
 * Tests the Database wrapper over an encrypted SQLite file: opening and creating with a password,
 * the error text and code after each call, and the schema, transaction and attach helpers.
 * DatabaseOpenTest works on a file in a temporary folder, while DatabaseSchemaTest and most
 * DatabaseTest cases use an in-memory database opened without a file name. Some checks read the
 * file's raw start to confirm nothing is stored in plaintext.
 */
#include "store/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "base/code_page.h"
#include "store/temp_folder.h"

namespace quarn {
namespace {

constexpr std::string_view kPassword = "860247193";
// The library's message when a file cannot be read with the given password.
constexpr std::string_view kNotADatabase = "file is encrypted or is not a database";

// Reads up to length bytes; a shorter file gives a shorter string, because the result is cut to
// the count actually read.
std::string FileStart(const std::string& path, size_t length) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(length, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(length));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

class DatabaseOpenTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
  std::string m_path = m_folder.file("date.db");
};

TEST_F(DatabaseOpenTest, CreatesMissingFileEncryptedAndWithoutTables) {
  Database database;
  // The third argument lets open create a missing file.
  ASSERT_TRUE(database.open(m_path, kPassword, true)) << database.errorText();
  EXPECT_TRUE(std::filesystem::exists(m_path));
  EXPECT_TRUE(database.listTables(true).empty());
  ASSERT_TRUE(database.execute("create table t (a Text)"));
  ASSERT_TRUE(database.execute("insert into t values ('secret row')"));
  database.close();

  const std::string start = FileStart(m_path, 4096);
  // A plaintext SQLite file begins with this header. Finding it, or the row's text, would mean the
  // data was written unencrypted.
  EXPECT_EQ(start.find("SQLite format 3"), std::string::npos) << "file is plaintext";
  EXPECT_EQ(start.find("secret row"), std::string::npos);

  Database again;
  EXPECT_TRUE(again.open(m_path, kPassword, false)) << again.errorText();
  EXPECT_EQ(again.listTables(false), std::vector<std::string>{"t"});
}

TEST_F(DatabaseOpenTest, WrongPasswordFailsWithTheLibraryMessageAndKeepsTheHandle) {
  {
    Database database;
    ASSERT_TRUE(database.open(m_path, kPassword, true));
    ASSERT_TRUE(database.execute("create table t (a Text)"));
  }
  // Near-misses of the password all fail: one digit off, empty, and a trailing newline.
  for (const std::string_view wrong : {"860247194", "", "860247193\n"}) {
    Database database;
    EXPECT_FALSE(database.open(m_path, wrong, true)) << wrong;
    EXPECT_EQ(database.errorText(), kNotADatabase) << wrong;
    // A failed key check still leaves the handle open, and errorText still gives the library's
    // message.
    EXPECT_TRUE(database.isOpen());
  }
}

TEST_F(DatabaseOpenTest, MissingFileWithoutCreateFailsAndCreatesNothing) {
  Database database;
  EXPECT_FALSE(database.open(m_path, kPassword, false));
  EXPECT_FALSE(std::filesystem::exists(m_path));
  EXPECT_EQ(database.errorText(), "unable to open database file");
}

// Another running copy is writing the file at that moment: opening waits for its lock instead
// of failing with "database is locked".
TEST_F(DatabaseOpenTest, OpenWaitsForAnotherCopysWriteThread) {
  Database writer;
  ASSERT_TRUE(writer.open(m_path, kPassword, true));
  ASSERT_TRUE(writer.execute("create table t (a Text)"));
  // The exclusive transaction holds the file's lock until commit, so the reader's open must wait
  // for it.
  ASSERT_TRUE(writer.execute("begin exclusive"));
  ASSERT_TRUE(writer.execute("insert into t values ('x')"));

  auto opened = std::async(std::launch::async, [this] {
    Database reader;
    return reader.open(m_path, kPassword, false) ? std::string() : reader.errorText();
  });
  // The pause lets the reader reach the locked file before the lock is released. Open is expected
  // to succeed rather than return a locked error.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(opened.get(), "");
}

TEST_F(DatabaseOpenTest, ChineseFileNameIsCreatedAsUtf8) {
  const std::string utf8_path = m_folder.file("收藏.db");
  Database database;
  // The path is handed to open in GBK, and the file must appear under its UTF-8 name.
  ASSERT_TRUE(database.open(Utf8ToGbk(utf8_path), kPassword, true));
  EXPECT_TRUE(std::filesystem::exists(utf8_path));
}

TEST_F(DatabaseOpenTest, ChangePasswordReKeysTheFile) {
  {
    Database database;
    ASSERT_TRUE(database.open(m_path, kPassword, true));
    ASSERT_TRUE(database.execute("create table t (a Text)"));
    ASSERT_TRUE(database.changePassword("new password"));
  }
  Database database;
  // After re-keying, the old password fails and only the new one opens the file.
  EXPECT_FALSE(database.open(m_path, kPassword, false));
  EXPECT_TRUE(database.open(m_path, "new password", false)) << database.errorText();
}

TEST(DatabaseTest, NoFileNameOpensAPrivateMemoryDatabase) {
  Database database;
  // With no file name the database lives in memory, so no file named ":memory:" appears on disk.
  ASSERT_TRUE(database.open(std::nullopt, kPassword, true));
  EXPECT_TRUE(database.execute("create table t (a Text)"));
  EXPECT_EQ(database.listTables(false), std::vector<std::string>{"t"});
  EXPECT_FALSE(std::filesystem::exists(":memory:"));
}

TEST(DatabaseTest, ErrorTextIsEmptyAfterSuccessAndNamedWhenClosed) {
  Database database;
  EXPECT_FALSE(database.isOpen());
  // A database that was never opened reports a fixed GBK message rather than an empty text.
  EXPECT_EQ(database.errorText(), Utf8ToGbk("获取信息失败！"));
  EXPECT_FALSE(database.execute("select 1"));

  ASSERT_TRUE(database.open(std::nullopt, kPassword, true));
  EXPECT_TRUE(database.isOpen());
  EXPECT_FALSE(database.execute("select * from missing"));
  EXPECT_EQ(database.errorText(), "no such table: missing");
  EXPECT_NE(database.errorCode(), 0);
  EXPECT_TRUE(database.execute("select 1"));
  // A successful statement clears both the error text and the error code.
  EXPECT_EQ(database.errorText(), "");
  EXPECT_EQ(database.errorCode(), 0);

  database.close();
  // Closing twice is allowed.
  database.close();
  EXPECT_FALSE(database.isOpen());
}

TEST(DatabaseTest, SetHandleAdoptsAConnection) {
  Database owner;
  ASSERT_TRUE(owner.open(std::nullopt, kPassword, true));
  // Constructing from owner.connection() shares the same underlying handle.
  Database shared(owner.connection());
  EXPECT_EQ(shared.handle(), owner.handle());
  Database empty;
  // setHandle rejects a null handle.
  EXPECT_FALSE(empty.setHandle(nullptr));
  EXPECT_FALSE(Database::libraryVersion().empty());
}

TEST(DatabaseFieldTextTest, TypeAndAttributeTexts) {
  struct Case {
    FieldDescription field;
    std::string type;
    std::string attributes;
  };
  // The type picks the SQL type name: 0 and 1 both give Integer, and 5 and 11 give no name. A
  // VarChar of length 0 becomes VarChar(50). Flags combine as bits, so 7 prints primary key,
  // autoincrement and not null. Not Null and Default get a leading space, and a default value is
  // wrapped in parentheses.
  const Case cases[] = {
      {{"a", 0, 0, 0, ""}, "Integer", ""},
      {{"a", 1, 0, FieldDescription::kPrimaryKey | FieldDescription::kAutoIncrement, ""},
       "Integer",
       "Primary Key AutoIncrement"},
      {{"a", FieldDescription::kDouble, 0, FieldDescription::kNotNull, ""}, "Double", " Not Null"},
      {{"a", FieldDescription::kVarChar, 0, 0, ""}, "VarChar(50)", ""},
      {{"a", FieldDescription::kVarChar, 20, 0, "'x'"}, "VarChar(20)", " Default ('x')"},
      {{"a", FieldDescription::kBlob, 0, 7, "0"},
       "Blob",
       "Primary Key AutoIncrement Not Null Default (0)"},
      {{"a", 5, 0, 0, ""}, "", ""},
      {{"a", FieldDescription::kBigInt, 0, 0, ""}, "BigInt", ""},
      {{"a", FieldDescription::kFloat, 0, 0, ""}, "Float", ""},
      {{"a", FieldDescription::kBit, 0, 0, ""}, "Bit", ""},
      {{"a", FieldDescription::kDateTime, 0, 0, ""}, "DateTime", ""},
      {{"a", FieldDescription::kText, 0, 0, ""}, "Text", ""},
      {{"a", 11, 0, 0, ""}, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Database::fieldTypeText(c.field), c.type) << c.field.type;
    EXPECT_EQ(Database::fieldAttributeText(c.field), c.attributes) << c.field.flags;
  }
}

class DatabaseSchemaTest : public ::testing::Test {
 protected:
  // Every schema test starts from an empty in-memory database.
  void SetUp() override { ASSERT_TRUE(m_database.open(std::nullopt, kPassword, true)); }
  Database m_database;
};

TEST_F(DatabaseSchemaTest, TablesAreCreatedDescribedAndRemoved) {
  const std::vector<FieldDescription> fields = {
      {"ID", FieldDescription::kInteger, 0,
       FieldDescription::kPrimaryKey | FieldDescription::kAutoIncrement, ""},
      {"name", FieldDescription::kVarChar, 10, FieldDescription::kNotNull, "'none'"},
  };
  ASSERT_TRUE(m_database.createTable("t", fields));
  // The stored SQL keeps the builder's exact spacing between columns and attributes, so any change
  // to that text fails this comparison.
  EXPECT_EQ(m_database.tableSql("t"),
            "CREATE TABLE t (ID Integer Primary Key AutoIncrement ,name VarChar(10)  Not Null "
            "Default ('none') )");
  // Creating a table that already exists fails.
  EXPECT_FALSE(m_database.createTable("t", fields));
  EXPECT_FALSE(m_database.createTable("bare", {}));  // a table needs at least one column
  EXPECT_TRUE(m_database.tableExists("t"));
  // A name containing quotes is matched as one literal name and finds nothing.
  EXPECT_FALSE(m_database.tableExists("t' or '1'='1"));
  EXPECT_EQ(m_database.tableSql("t' or '1'='1"), "");

  ASSERT_TRUE(m_database.execute("insert into t (name) values ('a')"));
  EXPECT_EQ(m_database.changes(), 1);
  EXPECT_EQ(m_database.listTables(false), std::vector<std::string>{"t"});
  // With true, listTables also lists internal tables, such as the sequence table that
  // AutoIncrement creates.
  EXPECT_EQ(m_database.listTables(true), (std::vector<std::string>{"t", "sqlite_sequence"}));

  EXPECT_TRUE(m_database.addColumn("t", {"extra", FieldDescription::kText, 0, 0, ""}));
  EXPECT_NE(m_database.tableSql("t").find("extra Text"), std::string::npos);
  EXPECT_TRUE(m_database.clearTable("t"));
  EXPECT_TRUE(m_database.renameTable("t", "u"));
  EXPECT_FALSE(m_database.tableExists("t"));
  EXPECT_TRUE(m_database.dropTable("u"));
  // Dropping a table that is already gone still succeeds.
  EXPECT_TRUE(m_database.dropTable("u"));
  EXPECT_FALSE(m_database.tableExists("u"));
}

TEST_F(DatabaseSchemaTest, IndexesViewsAndTriggers) {
  ASSERT_TRUE(m_database.execute("create table t (a Integer, b Integer)"));
  ASSERT_TRUE(m_database.execute("create table log (a Integer)"));

  EXPECT_TRUE(m_database.createIndex("ia", "t", "a, b"));
  // Creating an index that already exists succeeds again.
  EXPECT_TRUE(m_database.createIndex("ia", "t", "a, b"));
  EXPECT_EQ(m_database.indexSql("ia"), "CREATE INDEX ia on t(a, b)");
  EXPECT_TRUE(m_database.dropIndex("ia"));
  EXPECT_EQ(m_database.indexSql("ia"), "");

  EXPECT_TRUE(m_database.createView("v", "select a from t", false));
  EXPECT_EQ(m_database.viewSql("v"), "CREATE VIEW v AS select a from t");
  EXPECT_TRUE(m_database.dropView("v"));
  // Unlike dropTable, dropView fails for a view that is missing.
  EXPECT_FALSE(m_database.dropView("v"));
  EXPECT_TRUE(m_database.createView("tv", "select b from t", true));

  EXPECT_TRUE(m_database.createTrigger("t", "tr", "insert into log values (new.a);",
                                       Database::kOnUpdateOf, "a", Database::kAfter, false));
  EXPECT_EQ(m_database.triggerSql("tr"),
            "CREATE TRIGGER tr AFTER UPDATE OF a ON t BEGIN insert into log values (new.a); END");
  EXPECT_TRUE(m_database.dropTrigger("tr"));
  EXPECT_TRUE(m_database.createTrigger("t", "ti", "insert into log values (new.a);",
                                       Database::kOnInsert, "", Database::kBefore, false));
  // The BEFORE INSERT trigger also writes a row to log, yet changes counts only the row inserted
  // into t.
  ASSERT_TRUE(m_database.execute("insert into t values (7, 0)"));
  EXPECT_EQ(m_database.changes(), 1);
  EXPECT_TRUE(m_database.tableExists("log"));
  EXPECT_EQ(m_database.triggerSql("ti"),
            "CREATE TRIGGER ti BEFORE INSERT ON t BEGIN insert into log values (new.a); END");
}

TEST_F(DatabaseSchemaTest, TransactionsVacuumAndAttachedDatabases) {
  ASSERT_TRUE(m_database.execute("create table t (a Integer)"));
  EXPECT_TRUE(m_database.beginTransaction());
  EXPECT_TRUE(m_database.execute("insert into t values (1)"));
  EXPECT_TRUE(m_database.rollback());
  EXPECT_TRUE(m_database.beginTransaction());
  EXPECT_TRUE(m_database.execute("insert into t values (2)"));
  EXPECT_TRUE(m_database.commit());
  // commit fails when no transaction is open.
  EXPECT_FALSE(m_database.commit());
  EXPECT_TRUE(m_database.vacuum());
  m_database.interrupt();  // nothing runs: no effect on later statements
  EXPECT_TRUE(m_database.execute("delete from t"));
  // The rolled-back insert left nothing, so only the committed row is deleted.
  EXPECT_EQ(m_database.changes(), 1);  // only the committed row was there

  EXPECT_TRUE(m_database.attachDatabase(":memory:", "other"));
  EXPECT_TRUE(m_database.execute("create table other.x (a Integer)"));
  EXPECT_TRUE(m_database.detachDatabase("other"));
  // Detaching a name that is no longer attached fails.
  EXPECT_FALSE(m_database.detachDatabase("other"));
  EXPECT_TRUE(m_database.setBusyTimeout(100));
}

}  // namespace
}  // namespace quarn
