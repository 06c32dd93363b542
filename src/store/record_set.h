#pragma once
// RecordSet: one prepared statement over a database connection, and a walk over its rows.
// Texts in and out are GBK. A query that returns rows stands on row 0 with its rows counted;
// the current row is 0-based, kBeforeFirst before the first row and kAfterLast past the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store/statement_ptr.h"

struct sqlite3;

namespace quarn {

class Database;

using ByteBuffer = std::vector<std::uint8_t>;
// A column value: text, or bytes for a column declared "Blob".
using FieldValue = std::variant<std::string, ByteBuffer>;

struct DateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

// Which of the first / previous / next / last controls of a record navigator are disabled.
struct NavigationFlags {
  bool first = false;
  bool previous = false;
  bool next = false;
  bool last = false;
  bool operator==(const NavigationFlags&) const = default;
};

class RecordSet {
 public:
  static constexpr int kBeforeFirst = -1;
  static constexpr int kAfterLast = -2;
  // `kind` of query: the text is SQL, or (any other value) a table name to select all from.
  static constexpr int kSql = 1;
  static constexpr int kTable = 0;

  RecordSet() = default;
  RecordSet(RecordSet&&) noexcept = default;
  RecordSet& operator=(RecordSet&&) noexcept = default;
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;
  ~RecordSet() = default;

  bool setDatabase(const Database& database);
  Database database() const;
  // Borrows a raw connection: its owner keeps it open while this record set uses it.
  bool setHandle(sqlite3* raw);
  // Called before every row step of a move, so that a window stays responsive while a long
  // walk (many moves, or one move over many rows) goes on.
  void setMessagePump(std::function<void()> pump);

  // Runs `text`; `values` are bound, in order, to the statement's parameters ?1, ?2, ...
  // True when the statement ran (with or without rows).
  bool query(std::string_view text, int kind = kSql, std::span<const std::string_view> values = {});
  bool queryOrdered(std::string_view table, std::string_view order);
  bool queryWhere(std::string_view table, std::string_view condition);
  bool queryFirstRow(std::string_view sql);
  int close();
  bool filter(std::string_view condition);

  int changes() const;
  int rowCount() const { return m_row_count; }
  bool isActive() const { return m_statement != nullptr; }
  bool isBeforeFirst() const;
  bool isAtEnd() const;

  bool moveFirst();
  bool moveLast();
  bool moveTo(int row);
  bool movePrevious();
  bool moveNext();
  int currentRow() const { return m_current_row; }

  int columnCount() const;
  std::string columnName(int index) const;
  std::string columnDeclaredType(int index) const;
  int columnIndex(std::string_view name) const;
  int columnBytes(int index) const;
  std::string sql() const;

  // Readers take the column by name; true when it exists and the statement stands on a row.
  // The out value is written in every case (0 or empty when there is nothing to read).
  FieldValue value(std::string_view column) const;
  FieldValue value(int index) const;
  bool readValue(std::string_view column, FieldValue& out) const;
  bool readValue(int index, FieldValue& out) const;
  bool readText(std::string_view column, std::string& out) const;
  bool readInt(std::string_view column, int& out) const;
  bool readInt64(std::string_view column, std::int64_t& out) const;
  bool readFloat(std::string_view column, float& out) const;
  bool readDouble(std::string_view column, double& out) const;
  bool readBytes(std::string_view column, ByteBuffer& out) const;
  // True values: "1", "yes", "on", "true" and "真".
  bool readBool(std::string_view column, bool& out) const;
  // Reads "year-month-day" or "year/month/day", optionally followed by " hour:minute[:second]".
  bool readDateTime(std::string_view column, DateTime& out) const;

  // The whole result of `sql` as texts; the first line holds the column names and `rows`
  // counts it.
  bool queryTable(std::string_view sql, int& rows, int& columns,
                  std::vector<std::vector<std::string>>& table) const;
  bool replaceInColumn(std::string_view table, std::string_view column, std::string_view find,
                       std::string_view replacement, std::string_view condition) const;
  bool queryScalarInt(std::string_view text, int kind, int column, int& out);
  bool hasRows(std::string_view text, int kind);

  // `row` is 1-based.
  static NavigationFlags navigationFlags(int row, int row_count);

 private:
  bool run(const std::string& sql, std::span<const std::string_view> values);
  bool countRows(const std::string& first_sql, std::span<const std::string_view> values);
  bool standsOnRow() const;
  // The column's index when it exists and the statement stands on a row, else -1.
  int readableColumn(std::string_view column) const;

  std::shared_ptr<sqlite3> m_connection;
  StatementPtr m_statement;  // declared after the connection, so it is finalized first
  std::function<void()> m_message_pump;
  std::string m_current_sql;  // GBK; empty when the last query returned no row
  int m_current_row = kBeforeFirst;
  int m_row_count = -1;
};

}  // namespace quarn
