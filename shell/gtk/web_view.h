// A WebKit web view made from the web-view attributes of a definition.
#pragma once

#include <webkit2/webkit2.h>

#include "definition/webview_attributes.h"

namespace velmo::shell::gtk {

// Returns a new (floating) web view that shares `context` and runs the scripts of `scripts`,
// set up from the window's settings and what the shell derived from them; it does not start
// loading yet.
WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* scripts,
                               const definition::WindowDefinition& settings,
                               const definition::WebviewAttributes& derived);

}  // namespace velmo::shell::gtk
