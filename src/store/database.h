#pragma once
// Database: one connection to an SQLCipher (encrypted SQLite) database, and the statements that
// return no rows. Every text handed in or out is GBK; the database itself stores UTF-8.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace quarn {

// One column of createTable / addColumn.
struct FieldDescription {
  // Type codes understood by fieldTypeText.
  enum Type {
    kInteger = 0,
    kDouble = 2,
    kVarChar = 3,
    kBlob = 4,
    kBigInt = 6,
    kFloat = 7,
    kBit = 8,
    kDateTime = 9,
    kText = 10
  };
  // Attribute flags, combined with |.
  enum Flag { kPrimaryKey = 1, kAutoIncrement = 2, kNotNull = 4 };

  std::string name;
  int type = kInteger;
  int size = 0;  // VarChar length; 0 means 50
  int flags = 0;
  std::string default_value;  // empty for none
};

class Database {
 public:
  Database() = default;
  // Shares a connection that another object opened (see RecordSet::database).
  explicit Database(std::shared_ptr<sqlite3> connection);
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() = default;

  sqlite3* handle() const;
  // The connection itself, for a RecordSet that runs statements on it.
  const std::shared_ptr<sqlite3>& connection() const { return m_connection; }
  // Takes ownership of a raw connection.
  bool setHandle(sqlite3* raw);
  bool isOpen() const;

  // Opens (or, with create_if_missing, creates) the file, ":memory:" when no name is given.
  // A new database is encrypted with `password`; an existing one is keyed with it and a schema
  // read proves it. The password travels as raw bytes. Statements on the connection wait up to
  // two seconds for a lock that another connection holds (see setBusyTimeout).
  bool open(std::optional<std::string_view> file_name, std::string_view password,
            bool create_if_missing);
  void close();
  bool changePassword(std::string_view new_password);

  // The library's message for the last failure; empty after a success.
  std::string errorText() const;
  int errorCode() const;
  static std::string libraryVersion();
  bool setBusyTimeout(int milliseconds);
  bool execute(std::string_view sql);

  static std::string fieldTypeText(const FieldDescription& field);
  static std::string fieldAttributeText(const FieldDescription& field);

  bool createTable(std::string_view name, const std::vector<FieldDescription>& fields);
  bool dropTable(std::string_view name);
  bool clearTable(std::string_view name);
  bool renameTable(std::string_view old_name, std::string_view new_name);
  bool tableExists(std::string_view name) const;
  bool addColumn(std::string_view table, const FieldDescription& field);
  bool createIndex(std::string_view index, std::string_view table, std::string_view columns);
  bool dropIndex(std::string_view name);
  bool createView(std::string_view name, std::string_view select, bool temporary);
  bool dropView(std::string_view name);

  enum TriggerEvent { kOnInsert = 0, kOnDelete = 1, kOnUpdate = 2, kOnUpdateOf = 3 };
  enum TriggerTiming { kNoTiming = 0, kBefore = 1, kAfter = 2 };
  bool createTrigger(std::string_view table, std::string_view name, std::string_view body,
                     TriggerEvent event, std::string_view columns, TriggerTiming timing,
                     bool temporary);
  bool dropTrigger(std::string_view name);

  std::vector<std::string> listTables(bool include_system) const;
  std::string tableSql(std::string_view name) const;
  std::string indexSql(std::string_view name) const;
  std::string viewSql(std::string_view name) const;
  std::string triggerSql(std::string_view name) const;

  bool beginTransaction();
  bool commit();
  bool rollback();
  void interrupt();
  bool vacuum();
  int changes() const;
  bool attachDatabase(std::string_view file, std::string_view alias);
  bool detachDatabase(std::string_view alias);

 private:
  static std::string fieldDefinition(const FieldDescription& field);
  std::string schemaSql(std::string_view type, std::string_view name) const;
  // Runs one statement whose values are bound as parameters; true when it completes.
  bool runBound(std::string_view sql, std::span<const std::string_view> values);

  std::shared_ptr<sqlite3> m_connection;
};

}  // namespace quarn
