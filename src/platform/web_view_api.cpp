// Embedded web views: placed in the top-level window that shows their window, destroyed
// with it at the latest.
#include "platform/platform_core.h"
#include "platform/url_policy.h"
#include "platform/web_view.h"
#include "platform/web_view_table.h"

namespace plat {
namespace {

// The view's rectangle in the client area of the top-level window that shows it (a Child
// window is an area of its top-level).
Rect InTopLevel(WindowHandle window, const Rect& client) {
  // TopLevelOf is used directly, so a view is never placed in a Child window's own area.
  const WindowHandle top = PlatformCore::Instance().TopLevelOf(window);
  // Goes through screen coordinates. Example: a Child window at (10,20) inside a top-level at
  // (100,50), with client point (5,5), gives screen (115,75) and then (15,25) in the top-level.
  const Point origin = ScreenToClient(top, ClientToScreen(window, {client.left, client.top}));
  return {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
}

}  // namespace

WebViewHandle CreateWebView(WindowHandle window, const Rect& client, WebViewCallback callback,
                            void* context) {
  auto& core = PlatformCore::Instance();
  WindowRecord* top = core.Find(core.TopLevelOf(window));
  // Fails with 0 when there is no backend, the window is unknown or its top-level is unknown.
  if (!core.System() || !core.Find(window) || !top) return 0;
  WebViewTable& table = WebViewTable::Instance();
  // The record exists before the native view, so the backend can see its handle. It is erased
  // again on failure, so no handle outlives a failed creation.
  WebViewRecord& view = table.Add(window);
  view.rect = client;
  view.callback = callback;
  view.context = context;
  const WebViewHandle handle = view.handle;
  if (!core.System()->CreateWebViewNative(view, *top, InTopLevel(window, client))) {
    table.Erase(handle);
    return 0;
  }
  return handle;
}

bool NavigateWebView(WebViewHandle view, std::string_view url) {
  WebViewRecord* record = WebViewTable::Instance().Find(view);
  WindowSystem* system = PlatformCore::Instance().System();
  // A refused address returns false and leaves the view as it was. The record's url is not set
  // here; GetWebViewUrl returns whatever WebViewTable::NoteUrl last stored.
  if (!record || !system || !IsWebViewUrl(url)) return false;
  system->NavigateWebViewNative(*record, std::string(url));
  return true;
}

bool MoveWebView(WebViewHandle view, const Rect& client) {
  WebViewRecord* record = WebViewTable::Instance().Find(view);
  WindowSystem* system = PlatformCore::Instance().System();
  if (!record || !system) return false;
  // The stored rectangle stays in the window's client coordinates, so ApplyRect can place the view
  // again when a Child window moves.
  record->rect = client;
  system->MoveWebViewNative(*record, InTopLevel(record->window, client));
  return true;
}

bool DestroyWebView(WebViewHandle view) {
  WebViewTable& table = WebViewTable::Instance();
  WebViewRecord* record = table.Find(view);
  if (!record) return false;
  // Without a backend the native view is not touched, but the record is still erased.
  if (WindowSystem* system = PlatformCore::Instance().System())
    system->DestroyWebViewNative(*record);
  table.Erase(view);
  return true;
}

std::string GetWebViewUrl(WebViewHandle view) {
  const WebViewRecord* record = WebViewTable::Instance().Find(view);
  // An unknown handle and a view with no address yet both give an empty string.
  return record ? record->url : std::string();
}

std::string GetWebViewTitle(WebViewHandle view) {
  const WebViewRecord* record = WebViewTable::Instance().Find(view);
  return record ? record->title : std::string();
}

}  // namespace plat
