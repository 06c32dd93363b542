#pragma once
// Headless toolkit fixture: the window-system layer on its virtual clock, the toolkit started,
// and a host window of the toolkit's class; ColorElement is an element that paints itself in
// one colour and records every code it receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/headless_test_api.h"
#include "platform/platform.h"
#include "ui/toolkit.h"
#include "ui/toolkit_codes.h"
#include "ui/tooltip_window.h"
#include "ui/ui_element.h"
#include "ui/ui_host.h"

namespace quarn::ui::testing {

class ColorElement : public UiElement {
 public:
  explicit ColorElement(gfx::Argb color = 0xFFFF0000u) : m_color(color) {}
  ~ColorElement() override { Destroy(); }

  plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) override {
    codes.push_back(code);
    switch (code) {
      case code::Paint:
        Painter()->Clear(m_color);
        return 0;
      case code::CaptureQuery:
        return capture_answer;
      case code::DisabledLookQuery:
        return disabled_look_answer;
      case plat::msg::KeyDown:
        return key_answer;
      default:
        return UiElement::ClassProcedure(code, wparam, lparam);
    }
  }

  void SetColor(gfx::Argb color) {
    m_color = color;
    Redraw();
  }
  int CountOf(unsigned code) const {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }

  std::vector<unsigned> codes;
  plat::LResult capture_answer = -1;
  plat::LResult disabled_look_answer = -1;
  plat::LResult key_answer = -1;

 private:
  gfx::Argb m_color;
};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::Initialize(plat::Backend::Headless));
    plat::headless::UseVirtualClock();
    ASSERT_TRUE(StartToolkit());
  }

  void TearDown() override {
    m_hosts.clear();
    StopToolkit();
    plat::Shutdown();
  }

  // A window of the toolkit's class at (100, 100) with a host attached (not shown).
  plat::WindowHandle MakeHostWindow(const HostOptions& options = {}, int width = 200,
                                    int height = 120) {
    plat::WindowCreation creation;
    creation.class_name = kHostClassName;
    creation.title = "test";
    creation.rect = {100, 100, 100 + width, 100 + height};
    const plat::WindowHandle window = plat::CreateWindow(creation);
    EXPECT_NE(window, 0u);
    m_hosts.push_back(std::make_unique<UiHost>());
    EXPECT_TRUE(m_hosts.back()->Attach(window, options));
    return window;
  }

  static HostOptions Layered() {
    HostOptions options;
    options.layered = 255;
    options.corner = 0;
    return options;
  }

  UiHost& HostOf(plat::WindowHandle window) { return *UiHost::FromWindow(window); }

  static void Pump() { plat::headless::PumpMessages(); }

  std::vector<std::unique_ptr<UiHost>> m_hosts;
};

}  // namespace quarn::ui::testing
