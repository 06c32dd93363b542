/*
 * Wraps one SQLite connection, used through SQLCipher, behind GBK strings. open picks a file or
 * memory, creates the file only on request, applies the key and, for an existing file, reads the
 * schema to prove that key. SQL given to execute is converted to UTF-8 and run as is; the schema
 * helpers build their statements by joining the given names into that text, while the lookups bind
 * names as values and convert results back to GBK. execute and several other methods check for a
 * connection first and report false or 0 without one.
 */
#include "store/database.h"

#include <climits>
#include <filesystem>
#include <span>
#include <system_error>

#include "base/code_page.h"
#include "store/sqlite_api.h"

namespace quarn {
namespace {

// Reading the schema is what proves the key: with a wrong one the library cannot decode page 1.
constexpr std::string_view kProbeSql = "select name as title from sqlite_master where type='table'";

// Another running copy of the program may hold the file's lock for a moment while it writes.
constexpr int kBusyTimeoutMilliseconds = 2000;

// sqlite3_key and sqlite3_rekey take an int length, so a longer text is clamped to INT_MAX.
int ByteLength(std::string_view bytes) {
  return bytes.size() > INT_MAX ? INT_MAX : static_cast<int>(bytes.size());
}

bool FileExists(const std::string& utf8_name) {
  // The error_code overload makes a path that cannot be checked count as absent instead of
  // throwing.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(utf8_name), error);
}

// Opens `utf8_name` with `flags`; the handle is kept even when opening fails, so that its
// message can still be read.
int OpenConnection(const std::string& utf8_name, int flags, Connection& connection) {
  sqlite3* raw = nullptr;
  const int result = sqlite3_open_v2(utf8_name.c_str(), &raw, flags, nullptr);
  connection = AdoptConnection(raw);
  return result;
}

}  // namespace

Database::Database(std::shared_ptr<sqlite3> connection) : m_connection(std::move(connection)) {}

sqlite3* Database::handle() const { return m_connection.get(); }

// Takes over raw in place of the current connection; a null raw leaves the object closed and
// returns false.
bool Database::setHandle(sqlite3* raw) {
  m_connection = AdoptConnection(raw);
  return isOpen();
}

// sqlite3_errcode reports SQLITE_NOMEM for a null handle, so this tells whether one is present.
bool Database::isOpen() const { return sqlite3_errcode(handle()) != SQLITE_NOMEM; }

bool Database::open(std::optional<std::string_view> file_name, std::string_view password,
                    bool create_if_missing) {
  // With no name, the connection is a fresh in-memory database; existed stays false then, so no
  // probe runs.
  const std::string utf8_name = file_name ? GbkToUtf8(*file_name) : std::string(":memory:");
  // Checked before anything is created, so a file made just below still counts as new.
  const bool existed = file_name && FileExists(utf8_name);
  m_connection.reset();
  if (file_name && create_if_missing && !existed) {
    // Creating the file first keeps the plain read-write open below from creating anything
    // when the caller did not ask for it.
    if (OpenConnection(utf8_name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_connection) !=
        SQLITE_OK) {
      return false;
    }
    m_connection.reset();
  }
  // Without SQLITE_OPEN_CREATE, a missing file fails here whenever create_if_missing was false.
  if (OpenConnection(utf8_name, SQLITE_OPEN_READWRITE, m_connection) != SQLITE_OK) return false;
  // Statements, the probe below included, wait briefly for such a lock instead of failing at
  // once with "database is locked".
  sqlite3_busy_timeout(handle(), kBusyTimeoutMilliseconds);
  // An empty password means a plain database, as in SQLCipher itself (which refuses an empty
  // key). This SQLCipher leaves a never-keyed file plaintext on sqlite3_rekey; keying the new,
  // empty database is what makes every page it writes encrypted.
  const bool keyed =
      password.empty() || sqlite3_key(handle(), password.data(), ByteLength(password)) == SQLITE_OK;
  // Example: an existing file opened with a wrong password gets through keying but fails the
  // probe, so open returns false. A new file has no pages to read yet, so the key result alone
  // decides.
  return existed ? keyed && execute(kProbeSql) : keyed;
}

void Database::close() { m_connection.reset(); }

bool Database::changePassword(std::string_view new_password) {
  // Needs a connection. The length comes from ByteLength, so an empty new_password passes length
  // 0.
  return m_connection &&
         sqlite3_rekey(handle(), new_password.data(), ByteLength(new_password)) == SQLITE_OK;
}

std::string Database::errorText() const {
  const char* message = m_connection ? sqlite3_errmsg(handle()) : nullptr;
  // Without a connection or a message, a fixed GBK text is returned.
  if (message == nullptr) return Utf8ToGbk("获取信息失败！");
  std::string text = LibraryTextGbk(message);
  // The library's message for SQLITE_OK is no error for the user.
  return text == "not an error" ? std::string() : text;
}

int Database::errorCode() const { return sqlite3_errcode(handle()); }

std::string Database::libraryVersion() { return LibraryTextGbk(sqlite3_libversion()); }

bool Database::setBusyTimeout(int milliseconds) {
  return m_connection && sqlite3_busy_timeout(handle(), milliseconds) == SQLITE_OK;
}

// sql arrives in GBK and reaches the library as UTF-8. sqlite3_exec runs the statements in the
// text in turn and stops at the first error, whose reason errorText then reads.
bool Database::execute(std::string_view sql) {
  if (!m_connection) return false;
  const std::string utf8 = GbkToUtf8(sql);
  return sqlite3_exec(handle(), utf8.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Database::fieldTypeText(const FieldDescription& field) {
  // Codes outside these cases give an empty type, so the column is declared without one.
  switch (field.type) {
    case FieldDescription::kInteger:
    case 1:  // an older code for the same type
      return "Integer";
    case FieldDescription::kDouble:
      return "Double";
    case FieldDescription::kVarChar:
      // A size of 0 means 50: size 0 gives "VarChar(50)", and size 20 gives "VarChar(20)".
      return "VarChar(" + std::to_string(field.size == 0 ? 50 : field.size) + ")";
    case FieldDescription::kBlob:
      return "Blob";
    case FieldDescription::kBigInt:
      return "BigInt";
    case FieldDescription::kFloat:
      return "Float";
    case FieldDescription::kBit:
      return "Bit";
    case FieldDescription::kDateTime:
      return "DateTime";
    case FieldDescription::kText:
      return "Text";
    default:
      return {};
  }
}

std::string Database::fieldAttributeText(const FieldDescription& field) {
  // Parts follow a fixed order, each after a space except the first: kNotNull alone gives " Not
  // Null", and a default goes in parentheses as written.
  std::string text;
  if (field.flags & FieldDescription::kPrimaryKey) text += "Primary Key";
  if (field.flags & FieldDescription::kAutoIncrement) text += " AutoIncrement";
  if (field.flags & FieldDescription::kNotNull) text += " Not Null";
  if (!field.default_value.empty()) text += " Default (" + field.default_value + ")";
  return text;
}

std::string Database::fieldDefinition(const FieldDescription& field) {
  // Example: name "id", kInteger and kPrimaryKey give "id Integer Primary Key "; the extra spaces
  // do not change the SQL.
  return field.name + " " + fieldTypeText(field) + " " + fieldAttributeText(field) + " ";
}

bool Database::createTable(std::string_view name, const std::vector<FieldDescription>& fields) {
  std::string sql = "create table " + std::string(name);
  // Fields are joined by commas inside parentheses; with none, only "create table" and the name
  // are sent.
  if (!fields.empty()) {
    sql += " (";
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) sql += ",";
      sql += fieldDefinition(fields[i]);
    }
    sql += ")";
  }
  return execute(sql);
}

bool Database::dropTable(std::string_view name) {
  // With "if exists", a missing table still counts as success.
  return execute("Drop table if exists " + std::string(name));
}

bool Database::clearTable(std::string_view name) {
  return execute("Delete From " + std::string(name));
}

bool Database::renameTable(std::string_view old_name, std::string_view new_name) {
  return execute("alter table " + std::string(old_name) + " rename to " + std::string(new_name));
}

bool Database::tableExists(std::string_view name) const {
  const StatementPtr statement = PrepareStatement(
      handle(), "select count(*) from sqlite_master where type='table' and tbl_name=?");
  const std::string_view values[] = {name};
  // The name is bound, and any count above zero means the table is there.
  return statement && BindTexts(statement.get(), values) &&
         sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_int(statement.get(), 0) > 0;
}

bool Database::addColumn(std::string_view table, const FieldDescription& field) {
  return execute("alter table " + std::string(table) + " add column " + fieldDefinition(field));
}

bool Database::createIndex(std::string_view index, std::string_view table,
                           std::string_view columns) {
  // columns goes in as written, e.g. "a, b"; "if not exists" makes a repeated call succeed.
  return execute("create index if not exists " + std::string(index) + " on " + std::string(table) +
                 "(" + std::string(columns) + ")");
}

bool Database::dropIndex(std::string_view name) {
  return execute("drop index if exists " + std::string(name));
}

bool Database::createView(std::string_view name, std::string_view select, bool temporary) {
  return execute(std::string("CREATE ") + (temporary ? "TEMPORARY " : "") + "VIEW " +
                 std::string(name) + " AS " + std::string(select));
}

// Without "if exists", a missing view makes this fail, as a missing trigger does for dropTrigger.
bool Database::dropView(std::string_view name) { return execute("DROP VIEW " + std::string(name)); }

bool Database::createTrigger(std::string_view table, std::string_view name, std::string_view body,
                             TriggerEvent event, std::string_view columns, TriggerTiming timing,
                             bool temporary) {
  // Example: table "t", name "g", kAfter and kOnInsert give "CREATE TRIGGER g AFTER INSERT ON t
  // BEGIN body END"; body must end each of its statements with ";".
  std::string sql = std::string("CREATE ") + (temporary ? "TEMPORARY " : "") + "TRIGGER " +
                    std::string(name) + " ";
  // A timing other than kBefore or kAfter adds no word, leaving SQLite's default. columns is used
  // only for kOnUpdateOf.
  if (timing == kBefore) sql += "BEFORE ";
  if (timing == kAfter) sql += "AFTER ";
  switch (event) {
    case kOnInsert:
      sql += "INSERT ";
      break;
    case kOnDelete:
      sql += "DELETE ";
      break;
    case kOnUpdate:
      sql += "UPDATE ";
      break;
    case kOnUpdateOf:
      sql += "UPDATE OF " + std::string(columns) + " ";
      break;
  }
  sql += "ON " + std::string(table) + " BEGIN " + std::string(body) + " END";
  return execute(sql);
}

bool Database::dropTrigger(std::string_view name) {
  return execute("DROP TRIGGER " + std::string(name));
}

std::vector<std::string> Database::listTables(bool include_system) const {
  // SQLite's LIKE ignores ASCII case, so the filter hides every name starting with "sqlite" in any
  // case.
  const StatementPtr statement = PrepareStatement(
      handle(), include_system ? "select name as title from sqlite_master where type='table'"
                               : "select name as title from sqlite_master where type='table' "
                                 "and name not like('sqlite%')");
  std::vector<std::string> names;
  while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
    names.push_back(ColumnTextGbk(statement.get(), 0));
  }
  return names;
}

// type is joined into the SQL text; the four helpers below pass only fixed words.
std::string Database::schemaSql(std::string_view type, std::string_view name) const {
  // The name is bound as a value, so a quote in it cannot change the statement.
  const StatementPtr statement = PrepareStatement(
      handle(), "select sql from sqlite_master where type='" + std::string(type) + "' and name=?");
  const std::string_view values[] = {name};
  // Only the first row is read; a missing object gives the empty text.
  if (!statement || !BindTexts(statement.get(), values) ||
      sqlite3_step(statement.get()) != SQLITE_ROW) {
    return {};
  }
  return ColumnTextGbk(statement.get(), 0);
}

std::string Database::tableSql(std::string_view name) const { return schemaSql("table", name); }
std::string Database::indexSql(std::string_view name) const { return schemaSql("index", name); }
std::string Database::viewSql(std::string_view name) const { return schemaSql("view", name); }
std::string Database::triggerSql(std::string_view name) const { return schemaSql("trigger", name); }

bool Database::beginTransaction() { return execute("BEGIN TRANSACTION"); }
bool Database::commit() { return execute("COMMIT"); }
bool Database::rollback() { return execute("ROLLBACK"); }
void Database::interrupt() {
  // sqlite3_interrupt may be called from another thread; statements running at that moment end
  // with SQLITE_INTERRUPT.
  if (m_connection) sqlite3_interrupt(handle());
}
bool Database::vacuum() { return execute("VACUUM"); }
// Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this connection; 0
// without a connection.
int Database::changes() const { return m_connection ? sqlite3_changes(handle()) : 0; }

bool Database::runBound(std::string_view sql, std::span<const std::string_view> values) {
  const StatementPtr statement = PrepareStatement(handle(), sql);
  // The statement is stepped once and must end with SQLITE_DONE, so one that returns a row counts
  // as a failure.
  return statement && BindTexts(statement.get(), values) &&
         sqlite3_step(statement.get()) == SQLITE_DONE;
}

bool Database::attachDatabase(std::string_view file, std::string_view alias) {
  const std::string_view values[] = {file};
  // The file name is bound as a value, while the alias is joined into the statement.
  return runBound("Attach Database ? as " + std::string(alias), values);
}

bool Database::detachDatabase(std::string_view alias) {
  return execute("Detach Database " + std::string(alias));
}

}  // namespace quarn
