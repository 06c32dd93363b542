#pragma once
// One embedded web view on GTK: a WebKitWebView placed in the child area of its top-level
// GtkNativeWindow, reporting address, title and finished loads to the web view table. The
// page's own navigations (links, scripts, redirects) are held to the addresses that
// NavigateWebView accepts.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/web_view.h"

namespace plat::gtk {

class GtkWebView {
 public:
  GtkWebView(WebViewHandle handle, GtkFixed* area, const Rect& rect);
  ~GtkWebView();
  GtkWebView(const GtkWebView&) = delete;
  GtkWebView& operator=(const GtkWebView&) = delete;

  void Navigate(const std::string& url);
  void Move(const Rect& rect);

 private:
  static void OnTitle(GObject* view, GParamSpec* property, gpointer self);
  static void OnUri(GObject* view, GParamSpec* property, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);

  WebViewHandle m_handle;
  GtkFixed* m_area;
  GtkWidget* m_view;
};

}  // namespace plat::gtk
