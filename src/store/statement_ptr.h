#pragma once
// Owning pointer to a prepared statement, finalized when released.

#include <memory>

struct sqlite3_stmt;

namespace quarn {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

}  // namespace quarn
