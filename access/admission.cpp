/*
 * Runs a call from a page through a fixed chain of checks and returns on the first one that
 * settles it: invocation key, origin, form of the identifier, then the grants the gate finds. A
 * wrong key yields a log line for the shell, while the later failures yield a message for the
 * page. Admitted calls carry copied strings and grants, so the result does not depend on the
 * caller's views.
 */
#include "access/admission.h"

#include "access/command_identifier.h"
#include "access/invocation_key.h"

namespace velmo::access {
namespace {

// The identifier comes from the page: keep the log to one printable line of bounded length.
std::string printable(std::string_view text) {
  constexpr std::size_t kMaxLength = 120;
  std::string out;
  for (char c : text.substr(0, kMaxLength)) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
  }
  // An identifier of 130 bytes gives 120 characters plus the dots, 123 in all.
  if (text.size() > kMaxLength) out += "...";
  return out;
}

Dropped drop(const IncomingCall& call) {
  return {"velmo: call to \"" + printable(call.identifier) +
          "\" dropped: invocation key mismatch (received " + std::to_string(call.key.size()) +
          " characters)"};
}

}  // namespace

std::string not_allowed_message(std::string_view identifier) {
  return "Command " + std::string(identifier) + " not allowed by ACL";
}

std::string not_found_message(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

Admission admit_call(const PermissionGate& gate, std::string_view expected_key,
                     const IncomingCall& call) {
  if (!invocation_key_matches(expected_key, call.key)) return drop(call);
  if (!call.origin) return Refused{not_allowed_message(call.identifier)};
  const CallOrigin& origin = *call.origin;

  SplitIdentifier split = split_identifier(call.identifier);
  if (!split.is_group_command) {
    // Remote callers go through the table even when it declares no application commands.
    if (std::holds_alternative<LocalOrigin>(origin) && !gate.app_commands_declared()) {
      return AdmittedAppCommand{std::string(call.identifier), {}};
    }
    auto grants = gate.resolve(call.identifier, call.window_label, call.webview_label, origin);
    if (!grants) return Refused{not_allowed_message(call.identifier)};
    return AdmittedAppCommand{std::string(call.identifier), std::move(*grants)};
  }

  auto grants = gate.resolve(call.identifier, call.window_label, call.webview_label, origin);
  // The lookup still runs for the channel fetch, but finding nothing does not refuse it; the call
  // then goes on with an empty grant list.
  const bool channel_fetch = split.group == kChannelGroup && split.command == kChannelFetchCommand;
  if (!grants && !channel_fetch) return Refused{not_allowed_message(call.identifier)};
  return AdmittedGroupCall{std::move(split.group), std::move(split.command),
                           grants ? std::move(*grants) : std::vector<CommandGrant>{}};
}

}  // namespace velmo::access
