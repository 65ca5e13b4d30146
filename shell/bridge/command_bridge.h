// The platform-neutral half of the command bridge: the access check for each call and the
// hand-over to the command group that serves it. A platform backend turns an engine request
// into a BridgeCall and carries the Responder's result back to the page.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <string>

#include "access/classify_origin.h"
#include "access/permission_table.h"
#include "access/resolve.h"
#include "shell/command_group.h"

namespace velmo::shell {

struct BridgeCall {
  std::string key;         // invocation key sent by the page's bridge object
  std::string identifier;  // "plugin:notification|notify"
  std::string args_text;   // JSON text of the arguments object; empty means {}
  std::string window_label;
  std::string webview_label;
  // The origin that the engine vouches for (the request's Origin header, or the page URL
  // it reports), never a value taken from the page's script.
  std::string origin;
};

// Whether a dispatched call will be answered. A dropped call never is, so the transport may
// let it go without a reply reaching the page.
enum class DispatchOutcome { kAnswered, kDropped };

class CommandBridge {
 public:
  CommandBridge(std::string invocation_key, access::ResolvedPermissionTable table,
                access::LocalOriginRules local_origins);

  // Groups are registered while the shell is built, before the first call; a second group
  // under a name already taken is refused.
  std::expected<void, std::string> register_group(std::shared_ptr<CommandGroup> group);

  // Checks the call and hands it to its group. `respond` is called exactly once (now or
  // later, from the group's thread) with the answer or the error text, except for a call
  // with a wrong invocation key: that one is dropped, with one line on standard error, and
  // `respond` is never called.
  DispatchOutcome dispatch(BridgeCall call, Responder respond) const;

  const std::string& invocation_key() const { return invocation_key_; }
  const access::PermissionGate& gate() const { return gate_; }

 private:
  std::string invocation_key_;
  access::PermissionGate gate_;
  access::LocalOriginRules local_origins_;
  std::map<std::string, std::shared_ptr<CommandGroup>, std::less<>> groups_;
};

}  // namespace velmo::shell
