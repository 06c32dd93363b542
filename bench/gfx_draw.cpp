// Drawing costs on a bitmap the size of the main window (480 x 384): solid and gradient fills,
// composing element bitmaps, and text — list rows whose layouts are cached as when a list is
// repainted, and fresh texts that must be laid out first.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/graphics.h"

namespace quarn::gfx {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 384;

void BM_FillWindow(benchmark::State& state) {
  Bitmap bitmap(kWidth, kHeight);
  Graphics graphics(bitmap);
  for (auto _ : state) {
    graphics.FillRectangle({0, 0, kWidth, kHeight}, 0x80336699u);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillWindow);

void BM_GradientWindow(benchmark::State& state) {
  Bitmap bitmap(kWidth, kHeight);
  Graphics graphics(bitmap);
  for (auto _ : state) {
    graphics.FillGradient({0, 0, kWidth, kHeight}, 0xFFFFFFFFu, 0xFF3080C0u);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GradientWindow);

// Twenty element bitmaps of 100 x 30 composed with alpha, like one full window compose.
void BM_ComposeElements(benchmark::State& state) {
  Bitmap window(kWidth, kHeight);
  Bitmap element(100, 30);
  element.Clear(0xC0E0E0E0u);
  Graphics graphics(window);
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      graphics.DrawImage(element, PointF{static_cast<float>(i % 4) * 110, (i / 4) * 40.0f}, 200);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeElements);

std::vector<std::string> RowTexts(int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    texts.push_back("[高清电影] 磁力搜索结果 第" + std::to_string(i) + "项 Quarn.Sample.1080p.mkv");
  }
  return texts;
}

// One screen of a result list: 16 rows of 3 cells, repainted with the same texts.
void BM_ListScreenCached(benchmark::State& state) {
  const std::vector<std::string> texts = RowTexts(16);
  const Font font("宋体", 12);
  const StringFormat cell{TextAlign::Near, TextAlign::Center, Trimming::EllipsisCharacter, 0x1800};
  Bitmap bitmap(kWidth, kHeight);
  Graphics graphics(bitmap);
  for (auto _ : state) {
    for (int row = 0; row < 16; ++row) {
      const float top = row * 22.0f;
      graphics.DrawString(texts[row], font, {0, top, 260, 22}, 0xFF000000u, cell);
      graphics.DrawString("1.37 GB", font, {260, top, 80, 22}, 0xFF000000u, cell);
      graphics.DrawString("2026-12-12", font, {340, top, 140, 22}, 0xFF000000u, cell);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ListScreenCached);

// Scrolling through thousands of rows: every row text is new to the layout cache.
void BM_RowTextUncached(benchmark::State& state) {
  const std::vector<std::string> texts = RowTexts(5000);
  const Font font("宋体", 12);
  const StringFormat cell{TextAlign::Near, TextAlign::Center, Trimming::EllipsisCharacter, 0x1800};
  Bitmap bitmap(kWidth, 22);
  Graphics graphics(bitmap);
  std::size_t next = 0;
  for (auto _ : state) {
    graphics.DrawString(texts[next], font, {0, 0, 260, 22}, 0xFF000000u, cell);
    next = (next + 1) % texts.size();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RowTextUncached);

void BM_MeasureString(benchmark::State& state) {
  const Font font("微软雅黑", 14);
  for (auto _ : state) benchmark::DoNotOptimize(MeasureString("播放引擎【1】", font));
}
BENCHMARK(BM_MeasureString);

}  // namespace
}  // namespace quarn::gfx

BENCHMARK_MAIN();
