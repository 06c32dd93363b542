/*
 * Keeps one list, shared by all tests, of every message LoggingProc received, in arrival order,
 * before each goes on to the default procedure. Only filters the list by code and keeps the order;
 * Codes reduces entries to their codes for compact comparisons.
 */
#pragma once
// A log of the messages that reached the test windows' procedure.

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/platform.h"

namespace plat::testing {

struct LoggedMessage {
  WindowHandle window;
  unsigned message;
  WParam wparam;
  LParam lparam;
};

// A function-local static, so every window class that logs writes to the same list; the fixture
// clears it around each test.
inline std::vector<LoggedMessage>& Log() {
  static std::vector<LoggedMessage> log;
  return log;
}

inline LResult LoggingProc(WindowHandle window, unsigned message, WParam wparam,
                           LParam lparam) {
  Log().push_back({window, message, wparam, lparam});
  return DefaultWindowProc(window, message, wparam, lparam);
}

// The logged messages with these codes, in order.
inline std::vector<LoggedMessage> Only(std::initializer_list<unsigned> codes) {
  std::vector<LoggedMessage> kept;
  for (const LoggedMessage& entry : Log()) {
    if (std::find(codes.begin(), codes.end(), entry.message) != codes.end())
      kept.push_back(entry);
  }
  return kept;
}
inline std::vector<unsigned> Codes(const std::vector<LoggedMessage>& entries) {
  std::vector<unsigned> codes;
  for (const LoggedMessage& entry : entries) codes.push_back(entry.message);
  return codes;
}

}  // namespace plat::testing
