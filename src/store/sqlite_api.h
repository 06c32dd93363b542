#pragma once
// The store's one door to SQLCipher. The codec entry points (sqlite3_key, sqlite3_rekey) are
// declared only when SQLITE_HAS_CODEC is defined before the header. Only the store's own
// sources include this file; its public headers forward-declare the two handle types.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "store/statement_ptr.h"

namespace quarn {

// A connection shared by the Database that opened it and the RecordSets that run statements
// on it; closed when the last holder lets go, after their statements are finalized.
using Connection = std::shared_ptr<sqlite3>;

// Takes ownership of a raw connection (sqlite3_close_v2 when released); null stays null.
Connection AdoptConnection(sqlite3* raw);

// Prepares the first statement of a GBK SQL text; null when it cannot be prepared. `first_sql`,
// when given, receives the UTF-8 text of that first statement alone.
StatementPtr PrepareStatement(sqlite3* connection, std::string_view gbk_sql,
                              std::string* first_sql = nullptr);

// Binds GBK texts, converted to UTF-8, to parameters 1, 2, ... in order; false at the first
// binding that fails.
bool BindTexts(sqlite3_stmt* statement, std::span<const std::string_view> gbk_values);

// Column `index` of the current row as GBK text; empty for NULL or a missing column.
std::string ColumnTextGbk(sqlite3_stmt* statement, int index);

// A library text (message, name, SQL) as GBK; empty for null.
std::string LibraryTextGbk(const char* utf8);

}  // namespace quarn
