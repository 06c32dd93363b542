#pragma once
// A headless layer with one window class whose procedure logs every message it gets (and
// then does the default), on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/headless_test_api.h"
#include "platform/platform.h"

namespace plat::testing {

struct LoggedMessage {
  WindowHandle window;
  unsigned message;
  WParam wparam;
  LParam lparam;
};

inline std::vector<LoggedMessage>& Log() {
  static std::vector<LoggedMessage> log;
  return log;
}

inline LResult LoggingProc(WindowHandle window, unsigned message, WParam wparam,
                           LParam lparam) {
  Log().push_back({window, message, wparam, lparam});
  return DefaultWindowProc(window, message, wparam, lparam);
}

class HeadlessTest : public ::testing::Test {
 protected:
  static constexpr const char* kClass = "TestWindow";
  static constexpr const char* kDoubleClickClass = "TestWindowDoubleClicks";

  void SetUp() override {
    ASSERT_TRUE(Initialize(Backend::Headless));
    headless::UseVirtualClock();
    RegisterWindowClass({kClass, 0, &LoggingProc, 0});
    RegisterWindowClass({kDoubleClickClass, ClassDoubleClicks, &LoggingProc, 0});
    Log().clear();
  }
  void TearDown() override {
    Shutdown();
    Log().clear();
  }

  WindowHandle MakeWindow(Rect rect = {100, 100, 400, 300}, std::uint32_t ex_style = 0,
                          const char* class_name = kClass, WindowHandle parent = 0,
                          std::uint32_t window_style = style::Popup) {
    WindowCreation creation;
    creation.class_name = class_name;
    creation.rect = rect;
    creation.style = window_style;
    creation.ex_style = ex_style;
    creation.parent = parent;
    return CreateWindow(creation);
  }

  // The logged messages with these codes, in order.
  static std::vector<LoggedMessage> Only(std::initializer_list<unsigned> codes) {
    std::vector<LoggedMessage> kept;
    for (const LoggedMessage& entry : Log()) {
      if (std::find(codes.begin(), codes.end(), entry.message) != codes.end())
        kept.push_back(entry);
    }
    return kept;
  }
  static std::vector<unsigned> Codes(const std::vector<LoggedMessage>& entries) {
    std::vector<unsigned> codes;
    for (const LoggedMessage& entry : entries) codes.push_back(entry.message);
    return codes;
  }
};

}  // namespace plat::testing
