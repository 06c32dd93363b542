#pragma once
// Colour comparison for pixel tests: anti-aliasing and premultiplication round each channel a
// little, so channels are compared within a tolerance.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "gfx/color.h"

namespace quarn::gfx {

inline testing::AssertionResult ColorNear(Argb actual, Argb expected, int tolerance = 2) {
  const bool near = std::abs(AlphaOf(actual) - AlphaOf(expected)) <= tolerance &&
                    std::abs(RedOf(actual) - RedOf(expected)) <= tolerance &&
                    std::abs(GreenOf(actual) - GreenOf(expected)) <= tolerance &&
                    std::abs(BlueOf(actual) - BlueOf(expected)) <= tolerance;
  if (near) return testing::AssertionSuccess();
  std::ostringstream message;
  message << std::hex << "0x" << actual << " is not near 0x" << expected;
  return testing::AssertionFailure() << message.str();
}

}  // namespace quarn::gfx
