/*
 * Hooks a view's load signal in test builds and evaluates the script from the environment each
 * time a load finishes; other builds compile an empty function, so callers need no conditional.
 */
#include "shell/gtk/test_world_script.h"

#include <cstdlib>

#include "shell/gtk/page_scripts.h"

namespace velmo::shell::gtk {

#ifdef VELMO_TEST_BUILD
namespace {

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* script = std::getenv("VELMO_TEST_WORLD_SCRIPT");
  if (!script || !*script) return;
  // The -1 says the script is null-terminated; with no callback given, its result is dropped.
  webkit_web_view_evaluate_javascript(view, script, -1, kBridgeWorld, "velmo-test-world.js",
                                      nullptr, nullptr, nullptr);
}

}  // namespace

void run_test_world_script(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(&on_load_changed), nullptr);
}
#else
void run_test_world_script(WebKitWebView*) {}
#endif

}  // namespace velmo::shell::gtk
