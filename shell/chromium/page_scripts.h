// What each page gets before its own scripts run. A target the browser attached to us paused
// (auto-attach with waitForDebuggerOnStart) gets its document-start scripts, in the page's own
// world or in the bridge's isolated world, and the binding the transport calls, exposed only
// in that isolated world; only then is it let run, so no document of it runs a line first.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "shell/chromium/devtools_session.h"

namespace velmo::shell::chromium {

struct PageScripts {
  std::string world;                        // the isolated world of the transport
  std::string binding;                      // the function the transport calls, in that world only
  std::vector<std::string> page_world;      // document-start scripts in the page's world
  std::vector<std::string> isolated_world;  // document-start scripts in `world`
  // Frames of other sites run in processes of their own, each a target of its own: they are
  // attached paused too, so they can be prepared the same way before they run.
  bool attach_frames = true;
};

using PreparedHandler = std::function<void(std::expected<void, std::string>)>;

// Sends the scripts and the binding to the target attached as `session`, then lets the target
// run. `done` runs once: with the first command the browser refused (the target is then not
// let run), or with success when every answer has come.
void prepare_page(DevToolsSession& devtools, const std::string& session, const PageScripts& scripts,
                  PreparedHandler done);

}  // namespace velmo::shell::chromium
