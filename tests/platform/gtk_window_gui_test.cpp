// The GTK backend on a real X display (Xvfb in CI): a presented image reaches the screen,
// xdotool input arrives as messages at the right coordinates, typed text arrives once as
// characters, a worker's post wakes a blocked loop, and the clipboard round-trips.
#include <gdk/gdk.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "message_log.h"
#include "platform/platform.h"
#include "platform/web_view.h"
#include "support/loopback_http_server.h"

namespace plat::testing {
namespace {

constexpr const char* kClass = "GuiTestWindow";

class PlatformGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (!Initialize(Backend::Gtk)) GTEST_SKIP() << "GTK cannot open the display";
    RegisterWindowClass({kClass, ClassDoubleClicks, &LoggingProc, 0});
    Log().clear();
  }
  void TearDown() override {
    Shutdown();
    Log().clear();
  }

  // Delivers messages until `done` holds or five seconds pass.
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      Message message;
      while (PeekMessage(message, true)) {
        TranslateMessage(message);
        DispatchMessage(message);
      }
      if (done()) return true;
      g_usleep(2000);
    }
    return done();
  }

  // A shown window at `rect` presenting a left red and a right blue half.
  static WindowHandle ShowPaintedWindow(const Rect& rect) {
    WindowCreation creation;
    creation.class_name = kClass;
    creation.rect = rect;
    const WindowHandle window = CreateWindow(creation);
    const int width = rect.Width();
    const int height = rect.Height();
    std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        image[static_cast<std::size_t>(y) * width + x] = x < width / 2 ? 0xFFFF0000 : 0xFF0000FF;
    }
    ShowWindow(window, ShowCommand::ShowNormal);
    PresentImage(window,
                 {reinterpret_cast<const std::uint8_t*>(image.data()), width, height, width * 4},
                 {0, 0, width, height});
    return window;
  }

  // The colour on the screen at a point, as 0xRRGGBB.
  static std::uint32_t ScreenPixel(int x, int y) {
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
    if (!pixbuf) return 0xFFFFFFFF;
    const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf);
    const std::uint32_t rgb = (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
    g_object_unref(pixbuf);
    return rgb;
  }

  static bool RunXdotool(std::vector<std::string> arguments) {
    std::vector<gchar*> argv{const_cast<gchar*>("xdotool")};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    gint status = 0;
    return g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                        nullptr, nullptr, &status, nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
  }
};

TEST_F(PlatformGuiTest, PresentedImageAppearsOnTheScreenWithTheWindowOpacity) {
  const WindowHandle window = ShowPaintedWindow({200, 150, 320, 230});
  EXPECT_TRUE(PumpUntil([] {
    return ScreenPixel(210, 160) == 0xFF0000 && ScreenPixel(310, 220) == 0x0000FF;
  })) << std::hex << ScreenPixel(210, 160) << " " << ScreenPixel(310, 220);

  // Without a compositor the half-transparent red shows as a darker red.
  SetWindowOpacity(window, 128);
  EXPECT_TRUE(PumpUntil([] {
    const std::uint32_t red = ScreenPixel(210, 160) >> 16;
    return red > 100 && red < 160;
  })) << std::hex << ScreenPixel(210, 160);
}

TEST_F(PlatformGuiTest, ClicksAndTypedTextArriveAsMessages) {
  const WindowHandle window = ShowPaintedWindow({300, 200, 500, 300});
  ASSERT_TRUE(PumpUntil([] { return ScreenPixel(310, 210) == 0xFF0000; }));
  Log().clear();
  ASSERT_TRUE(RunXdotool({"mousemove", "340", "230", "click", "1"}));
  ASSERT_TRUE(PumpUntil([] { return !Only({msg::LeftButtonUp}).empty(); }));
  const auto presses = Only({msg::LeftButtonDown});
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].window, window);
  EXPECT_EQ(PointParamX(presses[0].lparam), 40);
  EXPECT_EQ(PointParamY(presses[0].lparam), 30);
  EXPECT_EQ(GetActiveWindow(), window);

  // The click gave the window the keyboard focus; typing reaches it once per character.
  Log().clear();
  ASSERT_TRUE(RunXdotool({"type", "--delay", "30", "aB"}));
  ASSERT_TRUE(PumpUntil([] {
    const auto ups = Only({msg::KeyUp});
    return std::any_of(ups.begin(), ups.end(),
                       [](const LoggedMessage& up) { return up.wparam == 'B'; });
  }));
  std::vector<WParam> typed;
  for (const LoggedMessage& entry : Only({msg::Char})) typed.push_back(entry.wparam);
  EXPECT_EQ(typed, (std::vector<WParam>{'a', 'B'}));
}

TEST_F(PlatformGuiTest, ThreadPostWakesABlockedGetMessage) {
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(0, msg::User, 77, 0);
  });
  Message message;
  bool got_post = false;
  while (!got_post && GetMessage(message)) got_post = message.message == msg::User;
  worker.join();
  EXPECT_TRUE(got_post);
  EXPECT_EQ(message.wparam, 77u);
}

// A GLib source that is never ready and posts one message while the loop prepares to
// poll: the post's wake-up is used up by that very poll, so a loop that does not look at
// the queue again after it would sleep with the message waiting.
bool g_posted_while_preparing = false;
gboolean PostWhilePreparing(GSource*, gint* timeout) {
  *timeout = -1;
  if (!g_posted_while_preparing) g_posted_while_preparing = PostMessage(0, msg::User, 1, 0);
  return FALSE;
}
gboolean NeverReady(GSource*) { return FALSE; }
gboolean NeverDispatched(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }

TEST_F(PlatformGuiTest, APostThatArrivesWhileTheLoopPollsIsNotSleptThrough) {
  static GSourceFuncs funcs{&PostWhilePreparing, &NeverReady, &NeverDispatched, nullptr,
                            nullptr, nullptr};
  const std::vector<std::function<bool(Message&)>> reads{
      [](Message& message) { return GetMessage(message); },
      [](Message& message) {
        WaitMessage();
        return PeekMessage(message, true);
      }};
  for (const auto& read : reads) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_posted_while_preparing = false;
    GSource* source = g_source_new(&funcs, sizeof(GSource));
    g_source_attach(source, nullptr);

    // Rescues a loop that slept through the post (and so fails the test) after two seconds.
    std::mutex mutex;
    std::condition_variable finished_changed;
    bool finished = false;
    bool rescued = false;
    std::thread rescuer([&] {
      std::unique_lock lock(mutex);
      if (finished_changed.wait_for(lock, std::chrono::seconds(2), [&] { return finished; }))
        return;
      rescued = true;
      PostMessage(0, msg::User, 2, 0);
    });
    Message message;
    const bool got = read(message);
    {
      std::lock_guard lock(mutex);
      finished = true;
    }
    finished_changed.notify_all();
    rescuer.join();
    g_source_destroy(source);
    g_source_unref(source);
    while (PeekMessage(message, true)) {
    }
    EXPECT_TRUE(got);
    EXPECT_FALSE(rescued);
  }
}

TEST_F(PlatformGuiTest, ClipboardRoundTrips) {
  ASSERT_TRUE(SetClipboardText("magnet:?xt=urn:btih:磁力"));
  EXPECT_EQ(GetClipboardText(), "magnet:?xt=urn:btih:磁力");
}

void CountLoads(WebViewHandle, WebViewEvent event, void* loads) {
  if (event == WebViewEvent::LoadFinished) ++*static_cast<int*>(loads);
}

TEST_F(PlatformGuiTest, WebViewLoadsALoopbackPageAndReportsItsTitle) {
  quarn::test::LoopbackHttpServer server;
  server.ServeBody("/player", "<html><head><title>播放器</title></head><body>ok</body></html>");
  const WindowHandle window = ShowPaintedWindow({100, 100, 660, 580});
  int loads = 0;
  const WebViewHandle view = CreateWebView(window, {10, 36, 550, 456}, &CountLoads, &loads);
  ASSERT_NE(view, 0u);
  ASSERT_TRUE(NavigateWebView(view, server.BaseUrl() + "/player"));
  EXPECT_TRUE(PumpUntil([&] { return loads > 0 && GetWebViewTitle(view) == "播放器"; }))
      << GetWebViewTitle(view);
  EXPECT_EQ(GetWebViewUrl(view), server.BaseUrl() + "/player");
  EXPECT_FALSE(NavigateWebView(view, "file:///etc/passwd"));
  EXPECT_TRUE(DestroyWebView(view));
}

// A view whose owner lets it go from inside its own load report.
void DestroyOnLoad(WebViewHandle view, WebViewEvent event, void* destroyed) {
  if (event == WebViewEvent::LoadFinished) *static_cast<bool*>(destroyed) = DestroyWebView(view);
}

TEST_F(PlatformGuiTest, AWebViewDestroyedInsideItsOwnCallbackIsSafe) {
  quarn::test::LoopbackHttpServer server;
  server.ServeBody("/page", "<html><head><title>page</title></head><body>ok</body></html>");
  const WindowHandle window = ShowPaintedWindow({100, 100, 660, 580});
  bool destroyed = false;
  const WebViewHandle view = CreateWebView(window, {10, 36, 550, 456}, &DestroyOnLoad, &destroyed);
  ASSERT_TRUE(NavigateWebView(view, server.BaseUrl() + "/page"));
  EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
  EXPECT_FALSE(NavigateWebView(view, server.BaseUrl() + "/page"));
  // The window and the loop go on working.
  Log().clear();
  PostMessage(window, msg::User, 0, 0);
  EXPECT_TRUE(PumpUntil([] { return !Only({msg::User}).empty(); }));
}

// The page, not the program, asks to go elsewhere: its script's navigation towards an
// address that is no web page is refused like NavigateWebView refuses it.
TEST_F(PlatformGuiTest, APageCannotTakeItsViewOffTheWeb) {
  quarn::test::LoopbackHttpServer server;
  server.ServeBody("/script", "<html><head><title>start</title></head><body><script>"
                              "location.href='quarn-probe:x';</script></body></html>");
  const WindowHandle window = ShowPaintedWindow({100, 100, 660, 580});
  int loads = 0;
  const WebViewHandle view = CreateWebView(window, {10, 36, 550, 456}, &CountLoads, &loads);
  ASSERT_NE(view, 0u);
  ASSERT_TRUE(NavigateWebView(view, server.BaseUrl() + "/script"));
  // Long enough for the page to load and run its script.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(GetWebViewUrl(view), server.BaseUrl() + "/script");
  EXPECT_EQ(GetWebViewTitle(view), "start");
}

}  // namespace
}  // namespace plat::testing
