/*
 * Reads a command-line integer with std::from_chars, rejecting empty text, trailing characters and
 * values outside int.
 */
#include "app/cli/cli_arguments.h"

#include <charconv>

namespace quarn::cli {

bool ParseNumber(std::string_view text, int* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value);
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace quarn::cli
