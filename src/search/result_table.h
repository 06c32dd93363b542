#pragma once
// A ResultSink that keeps the rows in memory behind a lock: the list of the command line,
// the tests and the benchmarks. Writes of a superseded request are dropped.

#include <mutex>
#include <vector>

#include "search/result_record.h"
#include "search/result_sink.h"

namespace quarn {

class ResultTable : public ResultSink {
 public:
  void ClearRows(std::uint64_t generation) override;
  void AppendRow(std::uint64_t generation) override;
  void SetCell(std::uint64_t generation, int row, int column, std::string text) override;

  // A copy of the rows as they stand.
  std::vector<ResultRecord> Rows() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<ResultRecord> m_rows;
};

}  // namespace quarn
