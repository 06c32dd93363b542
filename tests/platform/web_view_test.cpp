// Embedded web views on the headless backend: navigations are recorded, unsafe addresses
// refused, load events reach the callback, and a view dies with its window.
#include <vector>

#include "headless_fixture.h"
#include "platform/web_view.h"

namespace plat::testing {
namespace {

using WebViewTest = HeadlessTest;

// Function-local static event list, shared across tests and cleared at the start of the test that
// reads it.
std::vector<WebViewEvent>& Events() {
  static std::vector<WebViewEvent> events;
  return events;
}
void RecordEvent(WebViewHandle, WebViewEvent event, void*) { Events().push_back(event); }

TEST_F(WebViewTest, NavigatesOnlyWebAddressesAndReportsTheLoad) {
  Events().clear();
  const WindowHandle window = MakeWindow();
  const WebViewHandle view = CreateWebView(window, {10, 36, 550, 456}, &RecordEvent, nullptr);
  ASSERT_NE(view, 0u);
  EXPECT_TRUE(NavigateWebView(view, "http://127.0.0.1:8080/play?u=1"));
  // The web view's rules differ from OpenUrl's: about:blank is allowed, but magnet is refused.
  EXPECT_TRUE(NavigateWebView(view, "about:blank"));
  EXPECT_FALSE(NavigateWebView(view, "file:///etc/passwd"));
  EXPECT_FALSE(NavigateWebView(view, "javascript:alert(1)"));
  EXPECT_FALSE(NavigateWebView(view, "magnet:?xt=urn:btih:ABC"));
  EXPECT_EQ(headless::WebNavigations(),
            (std::vector<std::string>{"http://127.0.0.1:8080/play?u=1", "about:blank"}));
  // A refused navigation leaves the view's URL at the last accepted address.
  EXPECT_EQ(GetWebViewUrl(view), "about:blank");

  headless::CompleteWebLoad(view, "播放页");
  // One completed load reports the title change first, then the finish.
  EXPECT_EQ(Events(), (std::vector<WebViewEvent>{WebViewEvent::TitleChanged,
                                                 WebViewEvent::LoadFinished}));
  EXPECT_EQ(GetWebViewTitle(view), "播放页");
  EXPECT_TRUE(MoveWebView(view, {0, 0, 100, 100}));
}

TEST_F(WebViewTest, AViewGoesWithItsWindow) {
  const WindowHandle window = MakeWindow();
  const WindowHandle child = MakeWindow({5, 5, 200, 200}, 0, kClass, window, style::Child);
  const WebViewHandle view = CreateWebView(child, {0, 0, 50, 50}, nullptr, nullptr);
  ASSERT_NE(view, 0u);
  // A handle that names no window yields 0 instead of a view.
  EXPECT_EQ(CreateWebView(0xDEAD, {0, 0, 1, 1}, nullptr, nullptr), 0u);
  // Destroying the parent also destroys the child and the view in it, so the stale handle fails
  // for both navigation and destruction.
  DestroyWindow(window);
  EXPECT_FALSE(NavigateWebView(view, "http://127.0.0.1/"));
  EXPECT_FALSE(DestroyWebView(view));
}

}  // namespace
}  // namespace plat::testing
