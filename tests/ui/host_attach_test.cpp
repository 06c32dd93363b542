// What attaching a host does to its window, and the window messages the host answers itself.

#include <string>

#include "ui_test_fixture.h"

namespace quarn::ui::testing {
namespace {

class HostAttachTest : public ToolkitTest {
 protected:
  plat::WindowHandle MakeWindow(std::uint32_t style) {
    plat::WindowCreation creation;
    creation.class_name = kHostClassName;
    creation.style = style;
    creation.rect = {0, 0, 200, 100};
    return plat::CreateWindow(creation);
  }
};

// Each case starts from a window with every bit in `framed` set, so the case shows which bits
// Attach removes and which it adds. Default options give flags 1|2|4|8|16|512 = 543. An explicit 0
// still gives 512, so Attach adds 512 whatever the option says. 30 gives 30|512 = 542. The default
// and 30 cases end with the same window style. DialogFrame and Border are gone in every case.
TEST_F(HostAttachTest, StyleFlagsAndWindowStylesFollowTheOptions) {
  constexpr std::uint32_t framed = plat::style::Popup | plat::style::ThickFrame |
                                   plat::style::DialogFrame | plat::style::Border |
                                   plat::style::MaximizeBox | plat::style::MinimizeBox;
  struct Case {
    const char* name;
    std::optional<std::uint32_t> flags;
    std::uint32_t expected_flags;
    std::uint32_t expected_style;
  };
  const Case cases[] = {
      {"defaults", std::nullopt, 1 | 2 | 4 | 8 | 16 | 512,
       plat::style::Popup | plat::style::SysMenu | plat::style::MaximizeBox |
           plat::style::MinimizeBox | plat::style::ThickFrame},
      {"flags 0", 0u, 512, plat::style::Popup | plat::style::ThickFrame},
      {"player flags 30", 30u, 30 | 512,
       plat::style::Popup | plat::style::SysMenu | plat::style::MaximizeBox |
           plat::style::MinimizeBox | plat::style::ThickFrame},
  };
  // Each case needs a fresh window and host, because a window that already has a host refuses a
  // second Attach.
  for (const Case& c : cases) {
    const plat::WindowHandle window = MakeWindow(framed);
    UiHost host;
    HostOptions options;
    options.style_flags = c.flags;
    ASSERT_TRUE(host.Attach(window, options)) << c.name;
    EXPECT_EQ(host.StyleFlags(), c.expected_flags) << c.name;
    EXPECT_EQ(plat::GetStyle(window, plat::StyleKind::Style), c.expected_style) << c.name;
    // Attach stores the host object's own address as the window property kHostProperty.
    EXPECT_EQ(plat::GetProp(window, UiHost::kHostProperty),
              reinterpret_cast<std::uintptr_t>(&host));
    // Without the layered option the Layered extended style stays clear, even though the window
    // started with every frame bit set.
    EXPECT_EQ(plat::GetStyle(window, plat::StyleKind::ExStyle) & plat::exstyle::Layered, 0u);
  }
}

// Layered() asks for layered 255 and corner 0. Refusing resizable strips ThickFrame even though
// the window was created with it.
TEST_F(HostAttachTest, LayeredOptionMakesTheWindowLayeredAndResizableCanBeRefused) {
  const plat::WindowHandle window = MakeWindow(plat::style::Popup | plat::style::ThickFrame);
  UiHost host;
  HostOptions options = Layered();
  options.resizable = false;
  ASSERT_TRUE(host.Attach(window, options));
  EXPECT_NE(plat::GetStyle(window, plat::StyleKind::ExStyle) & plat::exstyle::Layered, 0u);
  EXPECT_EQ(plat::GetStyle(window, plat::StyleKind::Style) & plat::style::ThickFrame, 0u);
}

TEST_F(HostAttachTest, FramesThatComeBackAreRemovedAgain) {
  const plat::WindowHandle window = MakeWindow(plat::style::Popup);
  UiHost host;
  ASSERT_TRUE(host.Attach(window));
  plat::SetStyle(window, plat::StyleKind::Style,
                 plat::GetStyle(window, plat::StyleKind::Style) | plat::style::Border);
  // No Pump runs between SetStyle and this check, so the Border bit has to be removed while the
  // style change itself is being handled.
  EXPECT_EQ(plat::GetStyle(window, plat::StyleKind::Style) & plat::style::Border, 0u);
}

TEST_F(HostAttachTest, WindowTitleIsHandedToTheCaptionElementInGbk) {
  // Caption keeps a copy of the string that code::SetText carries in lparam, then lets
  // ColorElement do the usual handling.
  class Caption : public ColorElement {
   public:
    plat::LResult ClassProcedure(unsigned code, plat::WParam wparam,
                                 plat::LParam lparam) override {
      // lparam is read as a pointer to a std::string, and only for code::SetText.
      if (code == code::SetText) text = *reinterpret_cast<const std::string*>(lparam);
      return ColorElement::ClassProcedure(code, wparam, lparam);
    }
    std::string text;
  };
  const plat::WindowHandle window = MakeHostWindow();
  Caption caption;
  caption.Attach(window, {0, 0, 100, 20});
  // After this call, title changes on the window are passed on to the caption element.
  HostOf(window).SetCaptionElement(caption.GetHandle());
  plat::SetWindowText(window, "磁力");
  // The caption receives a converted four-byte string, while the window itself keeps the title as
  // it was set (next check).
  EXPECT_EQ(caption.text, "\xB4\xC5\xC1\xA6");
  EXPECT_EQ(plat::GetWindowText(window), "磁力");

  // A title the window's own procedure refuses does not reach the caption either.
  plat::WindowCreation creation;
  creation.class_name = kHostClassName;
  creation.rect = {0, 0, 200, 100};
  const plat::WindowHandle refusing = plat::CreateWindow(creation);
  // This procedure returns 0 for SetText without calling the default procedure, so the title is
  // refused and the caption must stay empty.
  plat::SetWindowProc(refusing, [](plat::WindowHandle w, unsigned message, plat::WParam wparam,
                                   plat::LParam lparam) -> plat::LResult {
    if (message == plat::msg::SetText) return 0;
    return plat::DefaultWindowProc(w, message, wparam, lparam);
  });
  UiHost refusing_host;
  ASSERT_TRUE(refusing_host.Attach(refusing));
  Caption refused;
  refused.Attach(refusing, {0, 0, 100, 20});
  refusing_host.SetCaptionElement(refused.GetHandle());
  plat::SetWindowText(refusing, "磁力");
  EXPECT_EQ(refused.text, "");
  refused.Destroy();
  plat::DestroyWindow(refusing);
}

TEST_F(HostAttachTest, DoubleClickNearTheTopOfAMaximisableHostTogglesMaximised) {
  const plat::WindowHandle window =
      MakeWindow(plat::style::Popup | plat::style::MaximizeBox | plat::style::Visible);
  UiHost host;
  HostOptions options;
  options.drag_anywhere = false;
  ASSERT_TRUE(host.Attach(window, options));
  host.Show();
  // y = 10 lies in the top band that toggles maximised; a second double click at the same point
  // restores the window.
  plat::headless::DoubleClick(window, 100, 10);
  Pump();
  EXPECT_TRUE(plat::IsMaximized(window));
  plat::headless::DoubleClick(window, 100, 10);
  Pump();
  EXPECT_FALSE(plat::IsMaximized(window));
  plat::headless::DoubleClick(window, 50, 60);  // below the band: nothing
  Pump();
  EXPECT_FALSE(plat::IsMaximized(window));
}

TEST_F(HostAttachTest, ResizableHostsAreSizedByTheirBordersOnly) {
  // The element covers x 150..200, which includes the right border point x = 198. When resizable,
  // the drag from 198 to 228 widens the client area by 30 to 230, and the element never sees the
  // press. When not resizable, the press goes to the element and the width stays 200.
  for (const bool resizable : {true, false}) {
    HostOptions options;
    options.resizable = resizable;
    options.drag_anywhere = false;
    const plat::WindowHandle window = MakeHostWindow(options, 200, 120);
    HostOf(window).Show();
    ColorElement edge_element;
    edge_element.Attach(window, {150, 0, 50, 120});
    plat::headless::MouseMove(window, 198, 60);
    plat::headless::MouseDown(window, 198, 60);
    plat::headless::MouseMove(window, 228, 70);
    plat::headless::MouseUp(window, 228, 70);
    Pump();
    const plat::Rect client = plat::GetClientRect(window);
    EXPECT_EQ(client.Width(), resizable ? 230 : 200);
    EXPECT_EQ(client.Height(), 120);
    // The press counts on the element show that a border press on a resizable host is taken before
    // the hit test reaches any element.
    EXPECT_EQ(edge_element.CountOf(code::LeftButtonDown), resizable ? 0 : 1);
  }
}

TEST_F(HostAttachTest, SizingByTheBordersKeepsTheSizeLimits) {
  struct Case {
    int grab_x;  // a point on the right or the left border of the 200 x 120 window
    int release_x;
    int expected_width;
  };
  // Right border: width = 200 + (release - grab). 400 gives 402, clamped to 260; 20 gives 22,
  // raised to 150. Left border: width = 200 - (release - grab). -200 gives 401, clamped to 260;
  // 150 gives 51, raised to 150.
  for (const Case& c : {Case{198, 400, 260}, Case{198, 20, 150}, Case{1, -200, 260},
                        Case{1, 150, 150}}) {
    HostOptions options;
    options.resizable = true;
    // As the cases show, the first entry is the minimum width (150) and the third is the maximum
    // width (260); the height stays at 120.
    options.size_limits = {150, 0, 260, 0};
    const plat::WindowHandle window = MakeHostWindow(options, 200, 120);
    HostOf(window).Show();
    plat::headless::MouseMove(window, c.grab_x, 60);
    plat::headless::MouseDown(window, c.grab_x, 60);
    plat::headless::MouseMove(window, c.release_x, 60);
    plat::headless::MouseUp(window, c.release_x, 60);
    Pump();
    EXPECT_EQ(plat::GetClientRect(window).Width(), c.expected_width) << c.release_x;
    EXPECT_EQ(plat::GetClientRect(window).Height(), 120);
  }
}

// Destroying the window detaches the host, which reports window 0, and detaches every element.
// Each element gets code::Destroyed once, and attaching to the dead handle fails.
TEST_F(HostAttachTest, DestroyedWindowReleasesItsHostAndElements) {
  const plat::WindowHandle window = MakeHostWindow();
  ColorElement element;
  element.Attach(window, {0, 0, 10, 10});
  // The reference stays usable after the window is destroyed, because the fixture's m_hosts owns
  // the host object.
  UiHost& host = HostOf(window);
  plat::DestroyWindow(window);
  EXPECT_EQ(host.Window(), 0u);
  EXPECT_FALSE(element.IsAttached());
  EXPECT_EQ(element.CountOf(code::Destroyed), 1);
  EXPECT_FALSE(element.Attach(window, {0, 0, 10, 10}));
}

}  // namespace
}  // namespace quarn::ui::testing
