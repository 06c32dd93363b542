#pragma once
// An embedded web view: a browser area inside one of the layer's windows, at a rectangle of
// its client area. GTK shows a WebKitWebView there; the headless backend records the
// navigations (see headless_test_api.h). The view goes away with its window at the latest.
//
// Only http:, https: and about:blank addresses are loaded; anything else is refused.
// Events arrive as calls of the view's callback on the UI thread, from inside the message
// loop (so a callback may run inside a nested loop).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace plat {

using WebViewHandle = std::uintptr_t;  // 0 is "no view"

enum class WebViewEvent {
  TitleChanged,  // GetWebViewTitle has the page's new title
  LoadFinished,  // the page (or its failure page) finished loading
};
using WebViewCallback = void (*)(WebViewHandle view, WebViewEvent event, void* context);

// 0 when the window does not exist or the backend cannot make a view.
WebViewHandle CreateWebView(WindowHandle window, const Rect& client, WebViewCallback callback,
                            void* context);
bool NavigateWebView(WebViewHandle view, std::string_view url);
bool MoveWebView(WebViewHandle view, const Rect& client);
bool DestroyWebView(WebViewHandle view);
// The address being shown (after redirects) and the page title; empty when none.
std::string GetWebViewUrl(WebViewHandle view);
std::string GetWebViewTitle(WebViewHandle view);

}  // namespace plat
