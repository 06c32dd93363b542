/*
 * Runs one prepared statement at a time on a connection it shares with a Database and walks that
 * statement's rows. run prepares the statement, binds the values and steps once. When that step
 * gives a row, countRows runs the statement a second time to count its rows, and the walk stands
 * on row 0. moveTo only steps forwards; to go back it resets the statement and steps again from
 * the top, and the readers then take their values from the row it stands on. m_statement,
 * m_current_row, m_row_count and m_current_sql are shared by run, the moves and filter, so a query
 * must come before any move, read or filter.
 */
#include "store/record_set.h"

#include <strings.h>

#include <algorithm>
#include <charconv>

#include "base/code_page.h"
#include "store/database.h"
#include "store/sqlite_api.h"

namespace quarn {
namespace {

// Only A-Z change, and GBK bytes of 0x80 and above stay as they are, so the result has the same
// length as the input and filter can use offsets found in it on the original text.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return lower;
}

// Reads an unsigned decimal number at `pos`, moving past it; -1 when there is none.
int ReadNumber(std::string_view text, size_t& pos) {
  // from_chars accepts a leading '-', so the check on a negative value is what rejects "-5"; on
  // failure pos stays where it was.
  int number = 0;
  const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), number);
  if (error != std::errc() || number < 0) return -1;
  pos = static_cast<size_t>(end - text.data());
  return number;
}

bool ReadSeparator(std::string_view text, size_t& pos, std::string_view separators) {
  if (pos >= text.size() || separators.find(text[pos]) == std::string_view::npos) return false;
  ++pos;
  return true;
}

// For example, "2014/3/5 7:08" gives 2014, 3, 5, 7, 8, 0; text left over after the last number, or
// a day of 32, makes it false and leaves out untouched.
bool ParseDateTime(std::string_view text, DateTime& out) {
  size_t pos = 0;
  DateTime parsed;
  parsed.year = ReadNumber(text, pos);
  if (!ReadSeparator(text, pos, "-/")) return false;
  parsed.month = ReadNumber(text, pos);
  if (!ReadSeparator(text, pos, "-/")) return false;
  parsed.day = ReadNumber(text, pos);
  if (ReadSeparator(text, pos, " T")) {
    parsed.hour = ReadNumber(text, pos);
    if (!ReadSeparator(text, pos, ":")) return false;
    parsed.minute = ReadNumber(text, pos);
    if (ReadSeparator(text, pos, ":")) parsed.second = ReadNumber(text, pos);
  }
  const bool valid = pos == text.size() && parsed.year >= 0 && parsed.month >= 1 &&
                     parsed.month <= 12 && parsed.day >= 1 && parsed.day <= 31 &&
                     parsed.hour >= 0 && parsed.hour <= 23 && parsed.minute >= 0 &&
                     parsed.minute <= 59 && parsed.second >= 0 && parsed.second <= 59;
  if (valid) out = parsed;
  return valid;
}

// The bytes are copied because the library's pointer is only good until the next step; a NULL or
// zero-length value gives an empty buffer.
ByteBuffer ColumnBlob(sqlite3_stmt* statement, int index) {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
  const int length = sqlite3_column_bytes(statement, index);
  return bytes != nullptr && length > 0 ? ByteBuffer(bytes, bytes + length) : ByteBuffer();
}

}  // namespace

// sqlite3_errcode reports SQLITE_NOMEM for a null connection too, so a Database that is not open
// gives false here.
bool RecordSet::setDatabase(const Database& database) {
  // A statement never outlives its place on the connection it was prepared on.
  m_statement.reset();
  m_connection = database.connection();
  return sqlite3_errcode(m_connection.get()) != SQLITE_NOMEM;
}

// The returned Database holds the same shared connection, which stays open while either of them
// holds it.
Database RecordSet::database() const { return Database(m_connection); }

bool RecordSet::setHandle(sqlite3* raw) {
  m_statement.reset();
  // The deleter does nothing, so the record set never closes a borrowed connection.
  m_connection = std::shared_ptr<sqlite3>(raw, [](sqlite3*) {});
  return sqlite3_errcode(raw) != SQLITE_NOMEM;
}

void RecordSet::setMessagePump(std::function<void()> pump) { m_message_pump = std::move(pump); }

bool RecordSet::query(std::string_view text, int kind, std::span<const std::string_view> values) {
  // For example, query("t", kTable) runs "Select * From t".
  return run(kind == kSql ? std::string(text) : "Select * From " + std::string(text), values);
}

bool RecordSet::queryOrdered(std::string_view table, std::string_view order) {
  return query("Select * From " + std::string(table) + " ORDER BY " + std::string(order));
}

bool RecordSet::queryWhere(std::string_view table, std::string_view condition) {
  return query("Select * From " + std::string(table) + " Where " + std::string(condition));
}

bool RecordSet::queryFirstRow(std::string_view sql) {
  // Unlike query, a statement that runs but returns no row gives false, and so does a failed row
  // count.
  return run(std::string(sql), {}) && m_current_row == 0;
}

// The state is reset first, so a failed run leaves no statement, kBeforeFirst and a row count of
// -1.
bool RecordSet::run(const std::string& sql, std::span<const std::string_view> values) {
  m_statement.reset();
  m_current_sql.clear();
  m_current_row = kBeforeFirst;
  m_row_count = -1;
  std::string first_sql;
  m_statement = PrepareStatement(m_connection.get(), sql, &first_sql);
  if (!m_statement || !BindTexts(m_statement.get(), values)) {
    m_statement.reset();
    return false;
  }
  const int result = sqlite3_step(m_statement.get());
  // The statement ran with no row: the row count stays -1 and m_current_sql stays empty, so filter
  // refuses it.
  if (result == SQLITE_DONE) return true;
  // A failing step keeps the statement; close returns its error.
  if (result != SQLITE_ROW) return false;
  m_current_sql = sql;
  // When the count fails, the row count stays -1 and the current row stays kBeforeFirst, so every
  // move fails.
  if (countRows(first_sql, values)) m_current_row = 0;
  return true;
}

// The rows are counted by a second run of the same statement with the same values, so that
// moves can tell the last row before stepping past it.
bool RecordSet::countRows(const std::string& first_sql, std::span<const std::string_view> values) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(m_connection.get(), first_sql.c_str(), static_cast<int>(first_sql.size()),
                     &raw, nullptr);
  const StatementPtr counter(raw);
  if (!counter || !BindTexts(counter.get(), values)) return false;
  int rows = 0;
  int result = SQLITE_ROW;
  while ((result = sqlite3_step(counter.get())) == SQLITE_ROW) ++rows;
  // An error part-way through leaves the row count at -1 instead of a partial count.
  if (result != SQLITE_DONE) return false;
  m_row_count = rows;
  return true;
}

int RecordSet::close() {
  // sqlite3_finalize reports the error of the statement's last failed step, if any.
  return sqlite3_finalize(m_statement.release());
}

bool RecordSet::filter(std::string_view condition) {
  if (!m_statement || m_current_sql.empty()) return false;
  std::string sql = m_current_sql;
  const std::string lower = AsciiLower(sql);
  const std::string condition_text(condition);
  if (const size_t where = lower.find("where"); where != std::string::npos) {
    // "where b=2" becomes "where a=1 and  b=2": the new condition is put in ahead of the old one.
    sql.replace(where, 5, "where " + condition_text + " and ");
  } else {
    const size_t from = lower.find("from ");
    if (from == std::string::npos) return false;
    const size_t name_start = lower.find_first_not_of(' ', from + 5);
    const size_t name_end = name_start == std::string::npos
                                ? sql.size()
                                : std::min(sql.size(), lower.find(' ', name_start));
    // "Select * From t ORDER BY x" with "a=1" becomes "Select * From t where a=1 ORDER BY x",
    // because the insertion point is the first space after the table name (the end of the text
    // when there is none).
    sql.insert(name_end, " where " + condition_text);
  }
  return run(sql, {});
}

// Counts the rows changed by the connection's latest insert, update or delete, whichever record
// set ran it.
int RecordSet::changes() const { return m_connection ? sqlite3_changes(m_connection.get()) : 0; }

bool RecordSet::isBeforeFirst() const {
  return sqlite3_data_count(m_statement.get()) == 0 && m_current_row == kBeforeFirst;
}

bool RecordSet::isAtEnd() const {
  return sqlite3_data_count(m_statement.get()) == 0 && m_current_row == kAfterLast;
}

bool RecordSet::moveFirst() { return moveTo(0); }
bool RecordSet::moveLast() { return moveTo(m_row_count - 1); }
// From kBeforeFirst this asks for row -2; from kAfterLast moveNext asks for row -1. Both fail and
// park the statement before the first row.
bool RecordSet::movePrevious() { return moveTo(m_current_row - 1); }
bool RecordSet::moveNext() { return moveTo(m_current_row + 1); }

// The statement only steps forwards: a move back restarts it and steps from the top, a move
// outside the rows parks it reset before the first row (kBeforeFirst) or past the last
// (kAfterLast).
bool RecordSet::moveTo(int row) {
  if (row < 0 || row >= m_row_count) {
    sqlite3_reset(m_statement.get());
    m_current_row = row < 0 ? kBeforeFirst : kAfterLast;
    return false;
  }
  int steps = 0;
  // Going back, for example from row 2 to row 0, takes a reset and then row + 1 steps, here 1.
  if (row < m_current_row) {
    if (sqlite3_reset(m_statement.get()) != SQLITE_OK) {
      m_current_row = kBeforeFirst;
      return false;
    }
    steps = row + 1;
  } else {
    // A statement parked past the end has been reset, so it counts as before the first row: moving
    // to row 1 then takes two steps, and moving to the current row takes none.
    if (m_current_row == kAfterLast) m_current_row = kBeforeFirst;
    steps = row - m_current_row;
  }
  for (int i = 0; i < steps; ++i) {
    if (m_message_pump) m_message_pump();
    // A step that gives no row, for example when the table shrank after the count, parks the
    // statement before the first row.
    if (!m_statement || sqlite3_step(m_statement.get()) != SQLITE_ROW) {
      m_current_row = kBeforeFirst;
      sqlite3_reset(m_statement.get());
      return false;
    }
  }
  m_current_row = row;
  return true;
}

int RecordSet::columnCount() const { return sqlite3_column_count(m_statement.get()); }

std::string RecordSet::columnName(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  return LibraryTextGbk(sqlite3_column_name(m_statement.get(), index));
}

std::string RecordSet::columnDeclaredType(int index) const {
  if (index < 0 || index >= columnCount()) return {};
  return LibraryTextGbk(sqlite3_column_decltype(m_statement.get(), index));
}

// Names are compared byte for byte in GBK, so the comparison is case-sensitive and the first of
// two equal names wins.
int RecordSet::columnIndex(std::string_view name) const {
  const int count = columnCount();
  for (int i = 0; i < count; ++i) {
    if (columnName(i) == name) return i;
  }
  return -1;
}

int RecordSet::columnBytes(int index) const {
  if (index < 0 || index >= columnCount()) return 0;
  return sqlite3_column_bytes(m_statement.get(), index);
}

std::string RecordSet::sql() const { return LibraryTextGbk(sqlite3_sql(m_statement.get())); }

// The data count is above zero only after the latest step returned a row.
bool RecordSet::standsOnRow() const { return sqlite3_data_count(m_statement.get()) > 0; }

int RecordSet::readableColumn(std::string_view column) const {
  return standsOnRow() ? columnIndex(column) : -1;
}

FieldValue RecordSet::value(std::string_view column) const {
  FieldValue out;
  readValue(column, out);
  return out;
}

FieldValue RecordSet::value(int index) const {
  FieldValue out;
  readValue(index, out);
  return out;
}

bool RecordSet::readValue(std::string_view column, FieldValue& out) const {
  return readValue(readableColumn(column), out);
}

bool RecordSet::readValue(int index, FieldValue& out) const {
  out = std::string();
  if (!standsOnRow() || index < 0 || index >= columnCount()) return false;
  const char* declared = sqlite3_column_decltype(m_statement.get(), index);
  // Only a declared type of "Blob", in any letter case, reads as bytes; "Blob(10)", or an
  // expression column with no declared type, reads as text.
  if (declared != nullptr && strcasecmp(declared, "Blob") == 0) {
    out = ColumnBlob(m_statement.get(), index);
    return true;
  }
  out = ColumnTextGbk(m_statement.get(), index);
  return true;
}

bool RecordSet::readText(std::string_view column, std::string& out) const {
  const int index = readableColumn(column);
  out = index >= 0 ? ColumnTextGbk(m_statement.get(), index) : std::string();
  return index >= 0;
}

bool RecordSet::readInt(std::string_view column, int& out) const {
  const int index = readableColumn(column);
  // The library converts the value to an int, so NULL reads as 0 and text with no leading number
  // as 0.
  out = index >= 0 ? sqlite3_column_int(m_statement.get(), index) : 0;
  return index >= 0;
}

bool RecordSet::readInt64(std::string_view column, std::int64_t& out) const {
  const int index = readableColumn(column);
  out = index >= 0 ? sqlite3_column_int64(m_statement.get(), index) : 0;
  return index >= 0;
}

bool RecordSet::readFloat(std::string_view column, float& out) const {
  double wide = 0;
  const bool found = readDouble(column, wide);
  out = static_cast<float>(wide);
  return found;
}

bool RecordSet::readDouble(std::string_view column, double& out) const {
  const int index = readableColumn(column);
  out = index >= 0 ? sqlite3_column_double(m_statement.get(), index) : 0.0;
  return index >= 0;
}

bool RecordSet::readBytes(std::string_view column, ByteBuffer& out) const {
  const int index = readableColumn(column);
  out = index >= 0 ? ColumnBlob(m_statement.get(), index) : ByteBuffer();
  return index >= 0;
}

bool RecordSet::readBool(std::string_view column, bool& out) const {
  static const std::string kTrueInChinese = Utf8ToGbk("真");
  std::string text;
  const bool found = readText(column, text);
  // The comparisons are case-sensitive, so "True" or "YES" read as false.
  out = text == "1" || text == "yes" || text == "on" || text == "true" || text == kTrueInChinese;
  return found;
}

bool RecordSet::readDateTime(std::string_view column, DateTime& out) const {
  out = DateTime();
  std::string text;
  return readText(column, text) && ParseDateTime(text, out);
}

bool RecordSet::queryTable(std::string_view sql, int& rows, int& columns,
                           std::vector<std::vector<std::string>>& table) const {
  rows = 0;
  columns = 0;
  table.clear();
  if (!m_connection) return false;
  const std::string utf8 = GbkToUtf8(sql);
  char** cells = nullptr;
  int data_rows = 0;
  const int result =
      sqlite3_get_table(m_connection.get(), utf8.c_str(), &cells, &data_rows, &columns, nullptr);
  // The cells are freed on every path, the failing one included.
  const std::unique_ptr<char*, void (*)(char**)> owned(cells, sqlite3_free_table);
  if (result != SQLITE_OK) {
    columns = 0;
    return false;
  }
  // The count includes the line of names: 2 data rows over 3 columns give rows = 3 and 9 cells,
  // where cell (line, column) is at line * 3 + column.
  rows = data_rows + 1;
  for (int line = 0; line < rows; ++line) {
    auto& texts = table.emplace_back();
    for (int column = 0; column < columns; ++column) {
      texts.push_back(LibraryTextGbk(cells[line * columns + column]));
    }
  }
  return true;
}

bool RecordSet::replaceInColumn(std::string_view table, std::string_view column,
                                std::string_view find, std::string_view replacement,
                                std::string_view condition) const {
  // The texts to find and put in are bound as values, so quotes in them are plain text.
  std::string sql = "UPDATE " + std::string(table) + " SET " + std::string(column) + "=replace(" +
                    std::string(column) + ",?,?)";
  // With no condition, every row of the table is updated.
  if (!condition.empty()) sql += " WHERE " + std::string(condition);
  const StatementPtr statement = PrepareStatement(m_connection.get(), sql);
  const std::string_view values[] = {find, replacement};
  // A statement that matches no row still finishes, so it also gives true.
  return statement && BindTexts(statement.get(), values) &&
         sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool RecordSet::queryScalarInt(std::string_view text, int kind, int column, int& out) {
  out = 0;
  // Anything but exactly one row leaves out at 0 and gives false; Favourites::add reads
  // last_insert_rowid this way.
  if (!query(text, kind) || m_row_count != 1) return false;
  out = sqlite3_column_int(m_statement.get(), column);
  return true;
}

bool RecordSet::hasRows(std::string_view text, int kind) {
  // A query with no rows leaves the count at -1, so only a counted result of at least one row
  // passes.
  return query(text, kind) && m_row_count > 0;
}

NavigationFlags RecordSet::navigationFlags(int row, int row_count) {
  // With one row or none, all four controls are disabled; this is checked before the row, so row 1
  // of 1 lands here.
  if (row_count <= 1) return {true, true, true, true};
  if (row == 1) return {true, true, false, false};
  if (row == row_count) return {false, false, true, true};
  // For example, row 3 of 5 leaves every control enabled, row 1 disables first and previous, and
  // row 5 disables next and last.
  return {};
}

}  // namespace quarn
