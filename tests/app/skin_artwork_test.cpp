// The program's own artwork: the skin images packed and read back, the images compiled into
// the program and the window background, each decoded and measured against the control that
// shows it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/skin_package.h"
#include "app/skin_package_writer.h"
#include "embedded_images.h"
#include "gfx/image_decoder.h"

namespace quarn {
namespace {

struct Size {
  int width;
  int height;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The images of assets/skin/list.txt in package order, read the way skin-pack reads them.
SkinImages ListedSkinImages() {
  // Lines are used as file names exactly as written, with no trimming. Empty lines and lines
  // starting with '#' are skipped.
  const std::filesystem::path skin_dir = std::filesystem::path(QUARN_SOURCE_DIR) / "assets/skin";
  std::ifstream list(skin_dir / "list.txt");
  SkinImages images;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.front() != '#') {
      images.push_back(ReadFile(skin_dir / line));
    }
  }
  return images;
}

// Decodes the bytes and requires a non-empty bitmap of exactly the given width and height. A
// failed ASSERT returns from this helper only, not from the calling test.
void ExpectImageOfSize(std::span<const std::uint8_t> bytes, Size size) {
  const gfx::Bitmap image = gfx::DecodeImage(bytes);
  ASSERT_FALSE(image.IsEmpty());
  EXPECT_EQ(image.Width(), size.width);
  EXPECT_EQ(image.Height(), size.height);
}

// Views the string's bytes as unsigned bytes for the span overload, without copying them.
void ExpectImageOfSize(std::string_view bytes, Size size) {
  ExpectImageOfSize(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), size);
}

TEST(SkinArtworkTest, PackedSkinLoadsBackWithEveryImageSizedForItsControl) {
  // Page buttons normal/selected, minimise, close and menu buttons normal/hover/pressed, the
  // search button's icon, the logo.
  std::vector<Size> expected(8, Size{144, 36});
  // 8 + 9 + 2 = 19 sizes, one per listed image in package order. The ASSERT below requires
  // list.txt to name exactly that many.
  expected.insert(expected.end(), 9, Size{26, 26});
  expected.push_back({18, 18});
  expected.push_back({60, 60});

  const SkinImages listed = ListedSkinImages();
  ASSERT_EQ(listed.size(), expected.size());
  const std::filesystem::path package_path =
      std::filesystem::temp_directory_path() / ("quarn-skin-artwork-" + std::to_string(::getpid()));
  const std::string package = BuildSkinPackage(listed);
  std::ofstream(package_path, std::ios::binary)
      .write(package.data(), static_cast<std::streamsize>(package.size()));

  // Starts with 30 entries, like the program's image array. A successful load replaces them, so
  // afterwards it holds just the 19 listed images.
  SkinImages images(30);
  std::string status;
  const bool loaded = LoadSkinPackage(package_path, images, status);
  // The temporary package is removed before the assertions, so a failed load does not leave it
  // behind.
  std::filesystem::remove(package_path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(status, kSkinStatusUnpacked);
  ASSERT_EQ(images, listed);
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("skin image " + std::to_string(i));
    ExpectImageOfSize(images[i], expected[i]);
  }
}

TEST(SkinArtworkTest, BuiltSkinPackageMatchesTheListedImages) {
  const std::filesystem::path built = std::filesystem::path(QUARN_BINARY_DIR) / "src/app/skin.dll";
  // The built package exists only after a full build, so its absence skips the test instead of
  // failing it.
  if (!std::filesystem::exists(built)) {
    GTEST_SKIP() << "skin.dll is not built in " << built.parent_path();
  }
  SkinImages images;
  std::string status;
  ASSERT_TRUE(LoadSkinPackage(built, images, status));
  EXPECT_EQ(images, ListedSkinImages());
}

TEST(SkinArtworkTest, EmbeddedImagesAndBackgroundHaveTheirSizes) {
  ExpectImageOfSize(MessageBoxFrameImage(), {2, 160});
  ExpectImageOfSize(MessageBoxIconStrip(), {200, 40});
  ExpectImageOfSize(CheckMarkImage(), {16, 16});
  ExpectImageOfSize(ComboDropFrameImage(), {60, 120});
  // The window background is read from the source tree rather than from the images compiled into
  // the program.
  ExpectImageOfSize(ReadFile(std::filesystem::path(QUARN_SOURCE_DIR) / "assets/res/bj (8).jpg"),
                    {480, 384});
}

}  // namespace
}  // namespace quarn
