#pragma once
// A headless layer on the virtual clock with window classes whose procedure logs every
// message it gets (and then does the default).

#include <gtest/gtest.h>

#include "message_log.h"
#include "platform/headless_test_api.h"
#include "platform/platform.h"

namespace plat::testing {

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
};

}  // namespace plat::testing
