// Admitting a call at the command bridge: the invocation key, then the table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "access/call_origin.h"
#include "access/command_grant.h"
#include "access/resolve.h"

namespace velmo::access {

struct IncomingCall {
  std::string_view key;         // the invocation key the page's bridge object sent
  std::string_view identifier;  // "plugin:notification|notify"
  std::string_view window_label;
  std::string_view webview_label;
  // Absent when the transport reported no usable origin ("null", empty, no URL).
  std::optional<CallOrigin> origin;
};

// Wrong key: no reply and no handler. `log_line` is the one line for standard error; it
// names the mismatch but never the expected key, nor the received one.
struct Dropped {
  std::string log_line;
};
// Answer the page with `message` as the call's error.
struct Refused {
  std::string message;
};
// Hand the call to the group or plug-in named `group`.
struct AdmittedGroupCall {
  std::string group;
  std::string command;
  std::vector<CommandGrant> grants;  // empty only for the channel-data fetch
};
// Hand the call to the application's own command handler.
struct AdmittedAppCommand {
  std::string identifier;
  std::vector<CommandGrant> grants;  // empty when the table was skipped
};
using Admission = std::variant<Dropped, Refused, AdmittedGroupCall, AdmittedAppCommand>;

std::string not_allowed_message(std::string_view identifier);  // "Command <id> not allowed by ACL"
std::string not_found_message(std::string_view name);          // "Command <name> not found"

Admission admit_call(const PermissionGate& gate, std::string_view expected_key,
                     const IncomingCall& call);

}  // namespace velmo::access
