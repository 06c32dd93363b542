/*
 * Holds the web view records in a map of owned records keyed by handle, so the references from Add
 * and Find stay valid until Erase. The backends report through the Note methods, which drop
 * reports for unknown handles. NoteUrl only stores the address. NoteTitle calls back only when the
 * title actually changed. NoteLoadFinished calls back whenever a callback is set.
 */
#include "platform/web_view_table.h"

#include <utility>

namespace plat {

WebViewTable& WebViewTable::Instance() {
  // A single function-local instance, made on first use.
  static WebViewTable table;
  return table;
}

WebViewRecord& WebViewTable::Add(WindowHandle window) {
  auto record = std::make_unique<WebViewRecord>();
  record->handle = m_next_handle;
  record->window = window;
  // Each Add hands out a fresh handle 4 past the previous one; erased handles are not reused.
  m_next_handle += 4;
  WebViewRecord& added = *record;
  m_views.emplace(added.handle, std::move(record));
  return added;
}

WebViewRecord* WebViewTable::Find(WebViewHandle view) {
  const auto found = m_views.find(view);
  return found == m_views.end() ? nullptr : found->second.get();
}

void WebViewTable::Erase(WebViewHandle view) { m_views.erase(view); }

// Returns a copy of the handles, so callers may destroy views while walking the list.
std::vector<WebViewHandle> WebViewTable::ViewsOf(WindowHandle window) const {
  std::vector<WebViewHandle> views;
  for (const auto& [handle, record] : m_views) {
    if (record->window == window) views.push_back(handle);
  }
  return views;
}

void WebViewTable::NoteUrl(WebViewHandle view, std::string url) {
  if (WebViewRecord* record = Find(view)) record->url = std::move(url);
}

void WebViewTable::NoteTitle(WebViewHandle view, std::string title) {
  WebViewRecord* record = Find(view);
  // An unchanged title is dropped, so a repeated report fires no TitleChanged.
  if (!record || record->title == title) return;
  record->title = std::move(title);
  if (record->callback) record->callback(view, WebViewEvent::TitleChanged, record->context);
}

void WebViewTable::NoteLoadFinished(WebViewHandle view) {
  const WebViewRecord* record = Find(view);
  if (record && record->callback)
    record->callback(view, WebViewEvent::LoadFinished, record->context);
}

}  // namespace plat
