// The favourites page reloads the whole table every time it is shown: loading 10,000
// favourites from the encrypted file should stay within 100 ms. Adding one is a single
// encrypted write.

#include <benchmark/benchmark.h>

#include "base/code_page.h"
#include "store/favourites.h"
#include "store/temp_folder.h"

namespace quarn {
namespace {

constexpr int kFavouriteCount = 10000;

// An encrypted favourites file with `count` rows of realistic size.
class FavouritesFile {
 public:
  explicit FavouritesFile(int count) {
    OpenFavouritesDatabase(m_database, m_folder.file("date.db"));
    Favourites favourites(m_database);
    const std::string name = Utf8ToGbk("某部电影的名字 1080p 中英双字幕 ");
    m_database.beginTransaction();
    for (int i = 0; i < count; ++i) {
      favourites.add(name + std::to_string(i),
                     "magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF" + std::to_string(i),
                     "2014/3/25");
    }
    m_database.commit();
  }
  Database& database() { return m_database; }

 private:
  TempFolder m_folder;
  Database m_database;
};

void BM_LoadFavourites(benchmark::State& state) {
  FavouritesFile file(kFavouriteCount);
  Favourites favourites(file.database());
  for (auto _ : state) {
    const std::vector<Favourite> loaded = favourites.load();
    if (loaded.size() != kFavouriteCount) state.SkipWithError("wrong number of favourites");
    benchmark::DoNotOptimize(loaded.data());
  }
  state.SetItemsProcessed(state.iterations() * kFavouriteCount);
}
BENCHMARK(BM_LoadFavourites)->Unit(benchmark::kMillisecond);

void BM_AddFavourite(benchmark::State& state) {
  FavouritesFile file(0);
  Favourites favourites(file.database());
  const std::string name = Utf8ToGbk("某部电影的名字");
  for (auto _ : state) {
    if (favourites.add(name, "magnet:?xt=urn:btih:0123456789ABCDEF", "2014/3/25") == 0) {
      state.SkipWithError("add failed");
    }
  }
}
BENCHMARK(BM_AddFavourite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quarn

BENCHMARK_MAIN();
