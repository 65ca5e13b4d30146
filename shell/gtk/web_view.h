// A WebKit web view made from the web-view attributes of a definition.
#pragma once

#include <webkit2/webkit2.h>

#include "definition/webview_attributes.h"

namespace velmo::shell::gtk {

// Called before GLib and the engine start their threads (the engine reads the environment, and
// changing it is safe only while no other thread reads it). Where the machine decides at once that
// pages are not composited, the engine's DMA-BUF renderer is turned off as well: it would set up a
// software GL display in this process only to pass on frames that are never composited, which costs
// about 30 MiB of memory and 50 ms of the start.
void prepare_rendering();

// Returns a new (floating) web view that shares `context` and runs the scripts of `scripts`,
// set up from the window's settings and what the shell derived from them; it does not start
// loading yet.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* scripts,
                               const definition::WindowDefinition& settings,
                               const definition::WebviewAttributes& derived);

}  // namespace velmo::shell::gtk
