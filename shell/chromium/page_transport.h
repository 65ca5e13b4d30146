// The page transport of the Chromium backend: the shared document scripts (shell/bridge) with
// this backend's transport in the bridge's isolated world, and the calls that transport makes
// through the binding, handed to the shared CommandBridge with the origin the browser reported
// for the calling execution context. Each answer goes back to exactly that context
// (Runtime.callFunctionOn with its id, in its target session), and is dropped when the browser
// has reported that context gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/command_bridge.h"
#include "shell/bridge/document_scripts.h"
#include "shell/chromium/call_receiver.h"
#include "shell/chromium/page_scripts.h"

namespace velmo::shell::chromium {

inline constexpr std::string_view kBridgeWorld = "velmo-bridge";
inline constexpr std::string_view kBridgeBinding = "__velmoCall";

// This backend's transport script.
std::string_view bridge_transport_script();

// `scripts` (as document_scripts gives them, with bridge_transport_script()) sorted into the
// page's world and the bridge's, each world's in their order, with the world and binding above.
PageScripts transport_page_scripts(const std::vector<DocumentScript>& scripts);

class PageTransport {
 public:
  // Follows the calls of every target session of `devtools` while it lives. `bridge` must
  // outlive it; answers that come after it went are dropped.
  PageTransport(DevToolsSession& devtools, CommandBridge& bridge, CallLabels labels);
  ~PageTransport();
  PageTransport(const PageTransport&) = delete;
  PageTransport& operator=(const PageTransport&) = delete;

  struct Counts {
    std::uint64_t answered = 0;  // sent back to their context
    std::uint64_t dropped = 0;   // their context was gone
    std::uint64_t refused = 0;   // calls refused before the bridge saw them
  };
  Counts counts() const;

  class Calls;

 private:
  std::shared_ptr<Calls> calls_;
  CallReceiver receiver_;  // after calls_: it goes first, so no call arrives half-way
};

}  // namespace velmo::shell::chromium
