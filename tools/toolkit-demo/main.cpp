// quarn-toolkit-demo: one window made with the toolkit alone — a title bar painted by the
// host's background painter, labels, an input box and a button — fading in when shown.
//
//   quarn-toolkit-demo                       run on GTK (or QUARN_BACKEND=headless)
//   QUARN_BACKEND=headless quarn-toolkit-demo --screenshot PATH
//                                            save the composed window as a PNG and exit
//
// It reports on stdout, one line each: "ready LEFT TOP WIDTH HEIGHT" (the window's screen
// rectangle) once shown, "clicked N" for every click of the button, "typed TEXT" for every
// character typed into the input box.

#include <cstdio>
#include <string>
#include <string_view>

#include "base/code_page.h"
#include "demo_button.h"
#include "demo_input.h"
#include "demo_label.h"
#include "platform/headless_test_api.h"
#include "platform/platform.h"
#include "ui/toolkit.h"
#include "ui/toolkit_codes.h"
#include "ui/ui_host.h"

namespace {

using quarn::GbkToUtf8;
using quarn::Utf8ToGbk;

constexpr int kWidth = 480;
constexpr int kHeight = 300;

void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

plat::WindowHandle CreateDemoWindow() {
  const plat::Rect work = plat::GetWorkArea();
  const int left = work.left + (work.Width() - kWidth) / 2;
  const int top = work.top + (work.Height() - kHeight) / 2;
  plat::WindowCreation creation;
  creation.class_name = quarn::ui::kHostClassName;
  creation.title = "Quarn toolkit demo";
  creation.rect = {left, top, left + kWidth, top + kHeight};
  return plat::CreateWindow(creation);
}

void PaintBackground(plat::WindowHandle, quarn::gfx::Graphics& graphics, int width, int) {
  const float w = static_cast<float>(width);
  graphics.FillRectangle({0, 0, w, 60}, 0xFF12B5B0u);
  graphics.FillRectangle({0, 60, w, 30}, 0xB49DE3D7u);
}

int Fail(std::string_view message) {
  std::fprintf(stderr, "quarn-toolkit-demo: %.*s\n", static_cast<int>(message.size()),
               message.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      return Fail("usage: quarn-toolkit-demo [--screenshot PATH]");
    }
  }
  const plat::Backend backend = plat::BackendFromEnvironment();
  if (!screenshot.empty() && backend != plat::Backend::Headless) {
    return Fail("--screenshot needs QUARN_BACKEND=headless");
  }
  if (!plat::Initialize(backend)) return Fail("the window system cannot start (no display?)");
  if (!quarn::ui::StartToolkit()) return Fail("the toolkit cannot register its window classes");

  const plat::WindowHandle window = CreateDemoWindow();
  quarn::ui::UiHost host;
  quarn::ui::HostOptions options;
  options.background_color = 0xFFF4F7F9u;
  if (window == 0 || !host.Attach(window, options)) return Fail("the demo window cannot be made");
  host.SetBackgroundPainter(&PaintBackground);
  host.SetMessageHook([](plat::WindowHandle, unsigned message, plat::WParam, plat::LParam) {
    if (message == plat::msg::Destroy) plat::PostQuitMessage(0);
    return plat::LResult{-1};
  });

  quarn::demo::DemoLabel title(Utf8ToGbk("Quarn磁力搜索器 工具包演示"), 0xFEFFFFFFu, 18);
  quarn::demo::DemoLabel keyword(Utf8ToGbk("关键词："), 0xFF505050u, 14);
  quarn::demo::DemoLabel status(Utf8ToGbk("点击按钮，或输入文字"), 0xFF808080u, 14);
  quarn::demo::DemoInput input;
  quarn::demo::DemoButton button(Utf8ToGbk("搜索"));
  title.Attach(window, {16, 16, 400, 30});
  keyword.Attach(window, {16, 110, 80, 28});
  input.Attach(window, {96, 110, 220, 28});
  button.Attach(window, {330, 110, 100, 28});
  status.Attach(window, {16, 160, 440, 28});
  button.TooltipText(Utf8ToGbk("点一下试试"));
  host.SetFocusElement(input.GetHandle());

  int clicks = 0;
  host.SetClickHandler([&](const quarn::ui::HostEvent& event) {
    if (event.element != button.GetHandle()) return;
    ++clicks;
    status.SetText(Utf8ToGbk("已点击 " + std::to_string(clicks) + " 次"));
    Report("clicked " + std::to_string(clicks));
  });
  input.AddEventHandler(quarn::ui::code::Char, [&](const quarn::ui::ElementEvent&) {
    Report("typed " + GbkToUtf8(input.Text()));
  });

  host.Show(1);
  if (!screenshot.empty()) {
    plat::headless::AdvanceTime(300);  // the fade-in runs to its end
    const bool saved = plat::headless::SaveFrame(window, screenshot);
    plat::Shutdown();
    return saved ? 0 : Fail("the screenshot cannot be written");
  }
  const plat::Rect rect = plat::GetWindowRect(window);
  Report("ready " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
         std::to_string(rect.Width()) + " " + std::to_string(rect.Height()));
  plat::Message message;
  while (plat::GetMessage(message)) {
    plat::TranslateMessage(message);
    plat::DispatchMessage(message);
  }
  quarn::ui::StopToolkit();
  plat::Shutdown();
  return 0;
}
