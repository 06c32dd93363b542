#pragma once
// The embedded web views of the UI thread, by handle, and the reports the backends make
// about them (title changed, load finished), which become calls of the view's callback.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web_view_record.h"

namespace plat {

class WebViewTable {
 public:
  static WebViewTable& Instance();

  WebViewRecord& Add(WindowHandle window);
  WebViewRecord* Find(WebViewHandle view);
  void Erase(WebViewHandle view);
  std::vector<WebViewHandle> ViewsOf(WindowHandle window) const;

  void NoteUrl(WebViewHandle view, std::string url);
  void NoteTitle(WebViewHandle view, std::string title);
  void NoteLoadFinished(WebViewHandle view);

 private:
  std::map<WebViewHandle, std::unique_ptr<WebViewRecord>> m_views;
  WebViewHandle m_next_handle = 0x20010;
};

}  // namespace plat
