// The engine's floor: the least a WebKitGTK window program does to show one page. The start-up
// benchmark compares the application against it; `--bridge` adds a script message handler with
// reply, the engine's cheapest page-to-native round trip, for the bridge benchmark.
// `--no-dmabuf` turns the engine's DMA-BUF renderer off, as the application does when it turns
// accelerated compositing off.
//
//   webkit-floor URL [--no-compositing] [--no-dmabuf] [--bridge]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string_view>

#include "shell/gtk/gobject/gobject_ptr.h"

using velmo::shell::gtk::adopt;

namespace {

struct Options {
  const char* url = nullptr;
  bool compositing = true;
  bool dmabuf = true;
  bool bridge = false;
};

// Answers every message with `true`, as the application's is_permission_granted does.
gboolean on_message_with_reply(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer) {
  const auto answer = adopt(jsc_value_new_boolean(jsc_value_get_context(message), TRUE));
  webkit_script_message_reply_return_value(reply, answer.get());
  return TRUE;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--no-compositing") {
      options.compositing = false;
    } else if (arg == "--no-dmabuf") {
      options.dmabuf = false;
    } else if (arg == "--bridge") {
      options.bridge = true;
    } else if (!arg.starts_with("--") && options.url == nullptr) {
      options.url = argv[i];
    } else {
      return false;
    }
  }
  return options.url != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s URL [--no-compositing] [--no-dmabuf] [--bridge]\n", argv[0]);
    return 2;
  }
  // Read by the engine when it sets up its first web view; no other thread runs yet.
  if (!options.dmabuf) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
  gtk_init(&argc, &argv);

  // The view takes its own reference to the manager; the window owns the view.
  const auto manager = adopt(webkit_user_content_manager_new());
  if (options.bridge) {
    g_signal_connect(manager.get(), "script-message-with-reply-received::floor",
                     G_CALLBACK(on_message_with_reply), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager.get(), "floor",
                                                                           nullptr);
  }
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(manager.get());
  if (!options.compositing) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "WebKit floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), options.url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
