// The module the engine loads into each of its web processes. It installs the bridge's send
// function in the bridge world of every frame as the frame's window object is made.
#include <webkit2/webkit-web-extension.h>

#include "shell/gtk/extension/frame_sender.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/protocol/call_protocol.h"

namespace {

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  velmo::shell::gtk::install_frame_sender(world, page, frame);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  // A world of the same name as the one the shell's transport script is injected into is that
  // world. It lives as long as the process.
  static const auto world = velmo::shell::gtk::adopt(
      webkit_script_world_new_with_name(velmo::shell::gtk::call_protocol::kBridgeWorld));
  g_signal_connect(world.get(), "window-object-cleared", G_CALLBACK(&on_window_object_cleared),
                   nullptr);
}
