#include "shell/bridge/command_bridge.h"

#include <iostream>

#include "access/admission.h"

namespace velmo::shell {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

}  // namespace

CommandBridge::CommandBridge(std::string invocation_key, access::ResolvedPermissionTable table,
                             access::LocalOriginRules local_origins)
    : invocation_key_(std::move(invocation_key)),
      gate_(std::move(table)),
      local_origins_(std::move(local_origins)) {}

std::expected<void, std::string> CommandBridge::register_group(
    std::shared_ptr<CommandGroup> group) {
  std::string name = group->name();
  if (groups_.contains(name)) {
    return std::unexpected("command group \"" + name + "\" is already registered");
  }
  groups_.emplace(std::move(name), std::move(group));
  return {};
}

DispatchOutcome CommandBridge::dispatch(BridgeCall call, Responder respond) const {
  std::optional<access::CallOrigin> origin;
  if (auto classified = access::classify_origin(call.origin, local_origins_)) {
    origin = std::move(*classified);
  }
  access::Admission admission = access::admit_call(
      gate_, invocation_key_,
      {call.key, call.identifier, call.window_label, call.webview_label, std::move(origin)});

  if (const auto* dropped = std::get_if<access::Dropped>(&admission)) {
    std::cerr << dropped->log_line << std::endl;
    return DispatchOutcome::kDropped;
  }
  std::visit(Overloaded{
                 [](const access::Dropped&) {},
                 [&](const access::Refused& refused) { respond(std::unexpected(refused.message)); },
                 [&](const access::AdmittedAppCommand& command) {
                   // The application declares no commands of its own.
                   respond(std::unexpected(access::not_found_message(command.identifier)));
                 },
                 [&](access::AdmittedGroupCall& admitted) {
                   const auto group = groups_.find(admitted.group);
                   if (group == groups_.end()) {
                     respond(std::unexpected(access::not_found_message(admitted.command)));
                     return;
                   }
                   Json args = call.args_text.empty() ? Json::object()
                                                      : Json::parse(call.args_text, nullptr, false);
                   if (args.is_discarded()) {
                     respond(std::unexpected("Command " + admitted.command +
                                             ": arguments are not valid JSON"));
                     return;
                   }
                   const std::string command = admitted.command;
                   CommandRequest request{
                       std::move(admitted.command),   std::move(args),
                       std::move(call.args_text),     std::move(call.window_label),
                       std::move(call.webview_label), std::move(admitted.grants)};
                   if (!group->second->handle(std::move(request), respond)) {
                     respond(std::unexpected(access::not_found_message(command)));
                   }
                 },
             },
             admission);
  return DispatchOutcome::kAnswered;
}

}  // namespace velmo::shell
