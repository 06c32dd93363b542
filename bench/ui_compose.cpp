// The toolkit's repaint costs on the headless backend, for a window the size of the main
// window (480 x 384) holding 40 button-like elements: a full composition of the window, one
// element's repaint (its own drawing, the batched composition of its rectangle and the
// present), and an idle message loop, which must compose and present nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/font.h"
#include "platform/headless_test_api.h"
#include "platform/platform.h"
#include "ui/draw_border.h"
#include "ui/text_effect.h"
#include "ui/toolkit.h"
#include "ui/toolkit_codes.h"
#include "ui/ui_element.h"
#include "ui/ui_host.h"

namespace quarn::ui {
namespace {

// The main window's size, which the fixture's host window copies.
constexpr int kWidth = 480;
constexpr int kHeight = 384;
// 8 columns by 5 rows give the 40 buttons. Each cell is 480 / 8 = 60 by 384 / 5 = 76.8 pixels.
constexpr int kColumns = 8;
constexpr int kRows = 5;

// A face, an outline and a caption: what a push button draws on every repaint.
class BenchButton : public UiElement {
 public:
  explicit BenchButton(std::string caption) : m_caption(std::move(caption)) {}
  // Destroy runs in the destructor body, before members such as m_font are destroyed.
  ~BenchButton() override { Destroy(); }

  plat::LResult ClassProcedure(unsigned code, plat::WParam wparam, plat::LParam lparam) override {
    // Every code except Paint goes to the base element's handling unchanged.
    if (code != code::Paint) return UiElement::ClassProcedure(code, wparam, lparam);
    gfx::Graphics& graphics = *Painter();
    const gfx::RectF rect{0, 0, Rect().width, Rect().height};
    graphics.Clear();
    // The count alternates the face colour. An odd paint (1, 3, …) fills with 0xB443C9C6 and an
    // even one with 0xFFA0D468, so two consecutive repaints never draw the same pixels.
    ++m_paints;
    // The fill is one pixel narrower and shorter than the element, and DrawBorder then draws over
    // the full rectangle.
    graphics.FillRectangle({0, 0, rect.width - 1, rect.height - 1},
                           (m_paints & 1) != 0 ? 0xB443C9C6u : 0xFFA0D468u);
    DrawBorder(graphics, rect, 3);
    gfx::StringFormat format;
    format.alignment = gfx::TextAlign::Center;
    format.line_alignment = gfx::TextAlign::Center;
    DrawTextWithEffect(graphics, rect, m_caption, m_font, 0xFFFFFFFFu, format, 0);
    return 0;
  }

 private:
  std::string m_caption;
  gfx::Font m_font{"sans", 12};
  int m_paints = 0;
};

class ComposeFixture {
 public:
  ComposeFixture() {
    // The headless backend and its virtual clock are set up before StartToolkit. The destructor
    // undoes these steps in reverse order.
    plat::Initialize(plat::Backend::Headless);
    plat::headless::UseVirtualClock();
    StartToolkit();
    plat::WindowCreation creation;
    creation.class_name = kHostClassName;
    creation.rect = {0, 0, kWidth, kHeight};
    window = plat::CreateWindow(creation);
    HostOptions options;
    options.background_color = 0xFFF4F7F9u;
    host.Attach(window, options);
    const float cell_width = static_cast<float>(kWidth) / kColumns;
    const float cell_height = static_cast<float>(kHeight) / kRows;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        auto& button = buttons.emplace_back(
            std::make_unique<BenchButton>("Item " + std::to_string(row * kColumns + column)));
        // Each button is inset 4 pixels inside its cell. For row 1, column 2 this gives x = 124, y
        // = 80.8, and a size of 52 x 68.8.
        button->Attach(window, {column * cell_width + 4, row * cell_height + 4, cell_width - 8,
                                cell_height - 8});
      }
    }
    host.Show();
    // Handles the messages pending after Show before any benchmark loop starts timing.
    plat::headless::PumpMessages();
  }

  ~ComposeFixture() {
    // The buttons go first, so each one's Destroy runs while the toolkit and platform are still
    // up.
    buttons.clear();
    StopToolkit();
    plat::Shutdown();
  }

  plat::WindowHandle window = 0;
  UiHost host;
  std::vector<std::unique_ptr<BenchButton>> buttons;
};

void BM_FullWindowCompose(benchmark::State& state) {
  ComposeFixture fixture;
  for (auto _ : state) {
    // Composes the whole window each iteration without pumping messages, so no present is counted
    // here.
    fixture.host.ComposeRect({0, 0, kWidth, kHeight});
  }
  state.counters["elements"] = static_cast<double>(fixture.buttons.size());
}
BENCHMARK(BM_FullWindowCompose)->Unit(benchmark::kMillisecond);

void BM_OneElementRepaint(benchmark::State& state) {
  ComposeFixture fixture;
  // Index 13 is row 1, column 5, an element away from the window's edges.
  BenchButton& button = *fixture.buttons[13];
  const int presents_before = plat::headless::PresentCount(fixture.window);
  for (auto _ : state) {
    button.Redraw();
    plat::headless::PumpMessages();  // the batched composition and present
  }
  // kAvgIterations divides the total present count by the iteration count, giving presents per
  // repaint.
  state.counters["presents_per_repaint"] = benchmark::Counter(
      plat::headless::PresentCount(fixture.window) - presents_before,
      benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneElementRepaint)->Unit(benchmark::kMicrosecond);

void BM_IdleLoop(benchmark::State& state) {
  ComposeFixture fixture;
  const int presents_before = plat::headless::PresentCount(fixture.window);
  long delivered = 0;
  for (auto _ : state) {
    delivered += plat::headless::PumpMessages();
  }
  // Both counters are totals over all iterations, not per-iteration averages.
  state.counters["messages"] = static_cast<double>(delivered);
  state.counters["presents"] =
      static_cast<double>(plat::headless::PresentCount(fixture.window) - presents_before);
}
BENCHMARK(BM_IdleLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarn::ui

BENCHMARK_MAIN();
