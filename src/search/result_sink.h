#pragma once
// What a search worker reports to: the list it fills (the window's result list, the command
// line's table, a test's recorder). Workers call it from their own thread; an implementation
// serialises the writes with whoever owns the list.
//
// A newer request for a list supersedes an older one. Each request takes a generation number
// from BeginRequest when it starts, and every write carries it; an implementation drops the
// writes of any generation but the newest, so the list always ends up holding exactly one
// request's rows, in page order, however the workers' writes interleave.

#include <atomic>
#include <cstdint>
#include <string>

namespace quarn {

class ResultSink {
 public:
  virtual ~ResultSink() = default;

  // Starts a request for this list and returns its generation; from now on the writes of
  // every earlier request are dropped.
  std::uint64_t BeginRequest() { return m_newest.fetch_add(1, std::memory_order_acq_rel) + 1; }
  bool IsCurrent(std::uint64_t generation) const {
    return generation == m_newest.load(std::memory_order_acquire);
  }

  // Removes every row.
  virtual void ClearRows(std::uint64_t generation) = 0;
  // Appends an empty row at the end.
  virtual void AppendRow(std::uint64_t generation) = 0;
  // Sets cell `column` (1 to 5, ResultRecord's order) of row `row` (1-based).
  virtual void SetCell(std::uint64_t generation, int row, int column, std::string text) = 0;

 private:
  std::atomic<std::uint64_t> m_newest{0};
};

}  // namespace quarn
