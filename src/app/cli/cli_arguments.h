#pragma once

#include <string_view>

namespace quarn::cli {

// A whole decimal integer (optional "-"); false for anything else or out of range.
bool ParseNumber(std::string_view text, int* value);

}  // namespace quarn::cli
