#pragma once
// What the layer knows about one embedded web view.

#include <string>

#include "platform/web_view.h"

namespace plat {

struct WebViewRecord {
  WebViewHandle handle = 0;
  WindowHandle window = 0;
  Rect rect;  // client coordinates of `window`
  std::string url;
  std::string title;
  WebViewCallback callback = nullptr;
  void* context = nullptr;
  void* native = nullptr;  // the backend's own object for this view
};

}  // namespace plat
