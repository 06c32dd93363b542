/*
 * Wrappers over the SQLCipher C interface that convert between the program's GBK text and the
 * UTF-8 text the library takes and returns. Connections and statements are handed back in owning
 * smart pointers, so a failed prepare or a released connection is cleaned up without any explicit
 * call.
 */
#include "store/sqlite_api.h"

#include <climits>

#include "base/code_page.h"

namespace quarn {

void StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Connection AdoptConnection(sqlite3* raw) {
  if (raw == nullptr) return {};
  return Connection(raw, [](sqlite3* connection) { sqlite3_close_v2(connection); });
}

StatementPtr PrepareStatement(sqlite3* connection, std::string_view gbk_sql,
                              std::string* first_sql) {
  const std::string utf8 = GbkToUtf8(gbk_sql);
  // A size too large for the int length of sqlite3_prepare_v2 (which also counts the NUL) yields
  // null.
  if (connection == nullptr || utf8.size() >= INT_MAX) return {};
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // The length includes the terminating NUL, which lets the library use the text in place.
  const int result =
      sqlite3_prepare_v2(connection, utf8.c_str(), static_cast<int>(utf8.size() + 1), &raw, &tail);
  // Wrapped before the result is checked, so a statement that the library returned together with
  // an error is still finalized.
  StatementPtr statement(raw);
  if (result != SQLITE_OK) return {};
  if (first_sql != nullptr) {
    const size_t first_length =
        tail != nullptr ? static_cast<size_t>(tail - utf8.c_str()) : utf8.size();
    first_sql->assign(utf8, 0, first_length);
  }
  return statement;
}

bool BindTexts(sqlite3_stmt* statement, std::span<const std::string_view> gbk_values) {
  int parameter = 1;
  for (const auto value : gbk_values) {
    const std::string utf8 = GbkToUtf8(value);
    // SQLITE_TRANSIENT makes the library copy the text, which is needed because utf8 is destroyed
    // at the end of each iteration.
    if (sqlite3_bind_text64(statement, parameter++, utf8.data(), utf8.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

std::string ColumnTextGbk(sqlite3_stmt* statement, int index) {
  const auto* text = sqlite3_column_text(statement, index);
  if (text == nullptr) return {};
  // The byte count is read after sqlite3_column_text, so it measures the UTF-8 text just fetched.
  const int length = sqlite3_column_bytes(statement, index);
  return Utf8ToGbk(
      std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
}

std::string LibraryTextGbk(const char* utf8) {
  return utf8 != nullptr ? Utf8ToGbk(utf8) : std::string();
}

}  // namespace quarn
