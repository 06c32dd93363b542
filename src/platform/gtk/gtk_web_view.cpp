/*
 * Wraps a WebKitWebView for one web view handle: the constructor places it at a rectangle inside
 * the child area it is given and hooks four WebKit signals, and Move re-places it later. Title,
 * address and load-finished signals are forwarded to the web view table, keyed by the handle, with
 * a null title or address sent as an empty string. The policy hook lets a navigation or new-window
 * request through only when IsWebViewUrl accepts its address and ignores every other one.
 */
#include "platform/gtk/gtk_web_view.h"

#include <algorithm>

#include "platform/url_policy.h"
#include "platform/web_view_table.h"

namespace plat::gtk {
namespace {

GtkWebView* Self(gpointer self) { return static_cast<GtkWebView*>(self); }

}  // namespace

GtkWebView::GtkWebView(WebViewHandle handle, GtkFixed* area, const Rect& rect)
    : m_handle(handle), m_area(area), m_view(webkit_web_view_new()) {
  // The extra reference keeps the view alive on its own, apart from the container's, so the
  // destructor can destroy it and then drop this reference.
  g_object_ref_sink(m_view);
  gtk_fixed_put(m_area, m_view, rect.left, rect.top);
  // Clamped to at least 1x1, so an empty or inverted rect never requests a zero size or a negative
  // one, which GTK reads as "natural size".
  gtk_widget_set_size_request(m_view, std::max(1, rect.Width()), std::max(1, rect.Height()));
  g_signal_connect(m_view, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(m_view, "notify::uri", G_CALLBACK(OnUri), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  gtk_widget_show(m_view);
}

GtkWebView::~GtkWebView() {
  // Disconnected first, so signals emitted while the widget is torn down never reach this object
  // once it is gone.
  g_signal_handlers_disconnect_by_data(m_view, this);
  gtk_widget_destroy(m_view);
  g_object_unref(m_view);
}

void GtkWebView::Navigate(const std::string& url) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), url.c_str());
}

void GtkWebView::Move(const Rect& rect) {
  gtk_fixed_move(m_area, m_view, rect.left, rect.top);
  gtk_widget_set_size_request(m_view, std::max(1, rect.Width()), std::max(1, rect.Height()));
}

void GtkWebView::OnTitle(GObject* view, GParamSpec*, gpointer self) {
  const gchar* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  WebViewTable::Instance().NoteTitle(Self(self)->m_handle, title ? title : "");
}

void GtkWebView::OnUri(GObject* view, GParamSpec*, gpointer self) {
  const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view));
  WebViewTable::Instance().NoteUrl(Self(self)->m_handle, uri ? uri : "");
}

void GtkWebView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) WebViewTable::Instance().NoteLoadFinished(Self(self)->m_handle);
}

gboolean GtkWebView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) {
  // Other decision types, such as responses, return FALSE and get WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri && IsWebViewUrl(uri)) return FALSE;  // WebKit's own handling
  // A request with no address, or one IsWebViewUrl rejects, is dropped; returning TRUE tells
  // WebKit the decision is made.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace plat::gtk
