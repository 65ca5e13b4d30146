// Permission prompts: a bar above the page naming the origin and what it asks for, with Allow
// and Block. Requests wait in turn; every request left open is denied when the page goes
// (navigation, or its web process ended) or the bar is dismissed, so none is left hanging. The
// bar's buttons take effect only after it has stood for a second with no key pressed in the
// window, a key acts on it only while it holds the focus, and it goes below the page when the
// pointer was where it would appear above (see permission_prompt.h). The bar is built the first
// time it asks.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/prompt_arming.h"
#include "shell/gtk/window_layout.h"

namespace velmo::shell::gtk {

class PermissionBar {
 public:
  // The bar goes into `layout`'s permission slot above or below the page once built.
  PermissionBar(WebKitWebView* view, WindowLayout& layout);
  ~PermissionBar();  // denies what is still open
  PermissionBar(const PermissionBar&) = delete;
  PermissionBar& operator=(const PermissionBar&) = delete;

  // Null until the bar first asks.
  GtkWidget* widget() const { return GTK_WIDGET(bar_.get()); }
  // Puts `request` to the user; false when it is not a kind the user is asked about, which
  // leaves it to the engine. `page_uri` is the page on screen.
  bool ask(WebKitPermissionRequest* request, const std::string& page_uri);
  // Whether the user allowed a page outside the window's scope something since it committed
  // (the engine would keep that grant past the page, so leaving it must start a new web
  // process); asking forgets it.
  bool take_page_grant() { return std::exchange(page_grant_, false); }

 private:
  struct Pending {
    GObjectPtr<WebKitPermissionRequest> request;
    std::string question;
    bool ends_with_page = false;  // a grant must not outlive the asking page
  };

  static void on_response(GtkInfoBar* bar, gint response, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    gpointer self);
  static gboolean on_pointer(GtkWidget* view, GdkEvent* event, gpointer self);

  void build();
  void show_next();
  void place();
  void deny_all();

  GObjectPtr<WebKitWebView> view_;
  WindowLayout& layout_;
  GObjectPtr<GtkInfoBar> bar_;
  // The question, owned by the bar: where F6 puts the keyboard focus (a key there answers
  // nothing).
  GtkLabel* label_ = nullptr;
  std::deque<Pending> pending_;
  std::optional<double> pointer_y_;     // the pointer's last position in the page
  std::optional<PromptArming> arming_;  // with the bar
  bool page_grant_ = false;
};

}  // namespace velmo::shell::gtk
