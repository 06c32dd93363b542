// Presentation, opacity, the browser opener's scheme check, clipboard and dropped files.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "headless_fixture.h"
#include "platform/url_policy.h"

namespace plat::testing {
namespace {

using ServicesTest = HeadlessTest;

TEST_F(ServicesTest, PresentCopiesOnlyTheDirtyRectangleAndKeepsTheImage) {
  const WindowHandle window = MakeWindow({0, 0, 4, 2});
  // A 4x2 image of 32-bit pixels. Its stride of 16 bytes is 4 pixels times 4 bytes.
  std::vector<std::uint32_t> image(8, 0xFF0000FF);  // opaque blue
  // Index 5 is x 1, y 1. Alpha is 0x80 and red 0x40; unpremultiplied, the red reads 0x40 * 255 /
  // 0x80, which rounds to 0x80.
  image[5] = 0x80400000;                            // half-transparent red, premultiplied
  const PixelView view{reinterpret_cast<const std::uint8_t*>(image.data()), 4, 2, 16};
  ASSERT_TRUE(PresentImage(window, view, {0, 0, 4, 2}));
  EXPECT_EQ(headless::PixelAt(window, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(headless::PixelAt(window, 1, 1), 0x80800000u);  // read back unpremultiplied

  image.assign(8, 0xFF00FF00);  // green, but only column 3 is dirty
  // The dirty rectangle runs past the image and is clipped to column 3, so columns 0 to 2 keep the
  // first frame's blue.
  ASSERT_TRUE(PresentImage(window, view, {3, 0, 9, 9}));
  EXPECT_EQ(headless::PixelAt(window, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(headless::PixelAt(window, 3, 1), 0xFF00FF00u);
  // x 4 lies past the 4-pixel width and reads 0.
  EXPECT_EQ(headless::PixelAt(window, 4, 0), 0u);  // outside the image
  EXPECT_EQ(headless::PresentCount(window), 2);

  EXPECT_FALSE(PresentImage(window, {nullptr, 4, 2, 16}, {0, 0, 4, 2}));
  // A stride of 8 bytes cannot hold a 4-pixel row of 16 bytes, so the present is refused.
  EXPECT_FALSE(PresentImage(window, {view.data, 4, 2, 8}, {0, 0, 4, 2}));  // stride too small
}

TEST_F(ServicesTest, SavedFrameCarriesTheWindowOpacity) {
  const WindowHandle window = MakeWindow({0, 0, 2, 2});
  const std::vector<std::uint32_t> image(4, 0xFFFFFFFF);
  PresentImage(window, {reinterpret_cast<const std::uint8_t*>(image.data()), 2, 2, 8},
               {0, 0, 2, 2});
  // 300 is out of range; it is clamped to 255 and the call still succeeds.
  EXPECT_TRUE(SetWindowOpacity(window, 300));
  EXPECT_EQ(GetWindowOpacity(window), 255);
  SetWindowOpacity(window, 51);
  const auto path = std::filesystem::temp_directory_path() / "quarn_platform_frame.png";
  ASSERT_TRUE(headless::SaveFrame(window, path.string()));
  std::ifstream png(path, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // Bytes 1 to 3 of a PNG file's signature spell PNG.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove(path);
  // A window that never presented an image has no frame to save.
  EXPECT_FALSE(headless::SaveFrame(MakeWindow(), path.string()));  // nothing presented yet
}

// Only http, https and magnet schemes pass, in any letter case. A leading space, an embedded
// newline, a bare scheme, an empty string and lookalike or other schemes are all refused.
TEST(UrlPolicy, OnlyWebAndMagnetAddressesAreOpened) {
  struct UrlCase {
    const char* url;
    bool openable;
  };
  const UrlCase cases[] = {
      {"http://127.0.0.1/a", true},      {"HTTPS://example.test/", true},
      {"magnet:?xt=urn:btih:ABC", true}, {"MaGnEt:?xt=1", true},
      {"file:///etc/passwd", false},     {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},    {"/usr/bin/xterm", false},
      {" http://a/", false},             {"http://a/\nb", false},
      {"http:", false},                  {"", false},
      {"httpx://a/", false},             {"ftp://a/", false},
  };
  for (const UrlCase& url_case : cases)
    EXPECT_EQ(IsOpenableUrl(url_case.url), url_case.openable) << url_case.url;
}

// Only addresses that pass the policy are recorded; the refused ones leave no trace.
TEST_F(ServicesTest, OpenUrlRecordsAllowedAddressesAndRefusesTheRest) {
  EXPECT_TRUE(OpenUrl("https://127.0.0.1/play"));
  EXPECT_FALSE(OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(OpenUrl("javascript:alert(1)"));
  EXPECT_EQ(headless::OpenedUrls(), std::vector<std::string>{"https://127.0.0.1/play"});
  Beep();
  // Beeps are counted instead of sounded.
  EXPECT_EQ(headless::BeepCount(), 1);
}

TEST_F(ServicesTest, ClipboardRoundTripsAndSeesOutsideChanges) {
  // Non-ASCII UTF-8 text survives the round trip unchanged.
  EXPECT_TRUE(SetClipboardText("magnet:?xt=urn:btih:磁力"));
  EXPECT_EQ(GetClipboardText(), "magnet:?xt=urn:btih:磁力");
  // GetClipboardText reads the current contents, so a change made outside the program is seen.
  headless::SetClipboardFromOutside("pasted");
  EXPECT_EQ(GetClipboardText(), "pasted");
}

TEST_F(ServicesTest, DroppedFilesReachOnlyWindowsThatAcceptThem) {
  const WindowHandle accepting = MakeWindow();
  const WindowHandle refusing = MakeWindow();
  DragAcceptFiles(accepting, true);
  Log().clear();
  // The window that never called DragAcceptFiles gets no DropFiles message at all.
  headless::DropFiles(refusing, {"/tmp/x"});
  headless::DropFiles(accepting, {"/tmp/a.torrent", "/tmp/b 磁.torrent", "/tmp/c"});
  headless::PumpMessages();
  const auto drops = Only({msg::DropFiles});
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].window, accepting);
  // The names are read while the message is handled; afterwards they are gone.
  EXPECT_TRUE(GetDroppedFiles(drops[0].wparam).empty());
}

std::vector<std::string> g_dropped;
LResult DropReadingProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  // The names are copied during the handler, while the drop handle in wparam is still valid.
  if (message == msg::DropFiles) g_dropped = GetDroppedFiles(wparam);
  return DefaultWindowProc(window, message, wparam, lparam);
}

TEST_F(ServicesTest, DroppedFileNamesAreReadableWhileHandlingTheDrop) {
  RegisterWindowClass({"DropReader", 0, &DropReadingProc, 0});
  const WindowHandle window = MakeWindow({0, 0, 10, 10}, 0, "DropReader");
  DragAcceptFiles(window, true);
  headless::DropFiles(window, {"/tmp/a.torrent", "/tmp/b 磁.torrent", "/tmp/c"});
  headless::PumpMessages();
  EXPECT_EQ(g_dropped,
            (std::vector<std::string>{"/tmp/a.torrent", "/tmp/b 磁.torrent", "/tmp/c"}));
}

TEST_F(ServicesTest, ScreenWorkAreaAndCursors) {
  // The headless screen is 1280 wide, and its work area ends at 760.
  EXPECT_EQ(GetScreenRect().right, 1280);
  EXPECT_EQ(GetWorkArea().bottom, 760);
  EXPECT_NE(LoadSystemCursor("hand"), LoadSystemCursor("arrow"));
  // An unknown cursor name falls back to the arrow cursor.
  EXPECT_EQ(LoadSystemCursor("no-such-cursor"), LoadSystemCursor("arrow"));
}

}  // namespace
}  // namespace plat::testing
