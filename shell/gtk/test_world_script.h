// Test builds only: script run in the bridge's isolated world of each page a view finishes
// loading ($VELMO_TEST_WORLD_SCRIPT), as code pasted into the developer tools' console in that
// world would run. End-to-end tests use it to check that such code cannot call as another
// origin. Other builds do nothing.
#pragma once

#include <webkit2/webkit2.h>

namespace velmo::shell::gtk {

void run_test_world_script(WebKitWebView* view);

}  // namespace velmo::shell::gtk
