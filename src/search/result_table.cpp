#include "search/result_table.h"

namespace quarn {

// The generation is checked under the lock, so no write of an older request can land after
// the newer request's first write (its ClearRows).

void ResultTable::ClearRows(std::uint64_t generation) {
  const std::lock_guard lock(m_mutex);
  if (IsCurrent(generation)) {
    m_rows.clear();
  }
}

void ResultTable::AppendRow(std::uint64_t generation) {
  const std::lock_guard lock(m_mutex);
  if (IsCurrent(generation)) {
    m_rows.emplace_back();
  }
}

void ResultTable::SetCell(std::uint64_t generation, int row, int column, std::string text) {
  const std::lock_guard lock(m_mutex);
  if (!IsCurrent(generation) || row < 1 || static_cast<std::size_t>(row) > m_rows.size()) {
    return;
  }
  if (std::string* cell = m_rows[static_cast<std::size_t>(row - 1)].Cell(column)) {
    *cell = std::move(text);
  }
}

std::vector<ResultRecord> ResultTable::Rows() const {
  const std::lock_guard lock(m_mutex);
  return m_rows;
}

}  // namespace quarn
