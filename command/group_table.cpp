/*
 * Looks a command up by name and runs its handler with a checked argument reader. Handlers that
 * return their result are wrapped into the form that takes a responder, so handle() has one kind
 * of entry to call.
 */
#include "command/group_table.h"

namespace velmo::shell {

bool TableGroup::handle(CommandRequest request, Responder respond) {
  const auto found = handlers_.find(request.command);
  if (found == handlers_.end()) return false;
  // The reader borrows request.args, and both end when handle() returns, so a handler that answers
  // later must first copy what it needs.
  const CommandArgs args(identifier(request.command), request.args);
  if (args.shape_error()) {
    respond(std::unexpected(*args.shape_error()));
    return true;
  }
  found->second(request, args, std::move(respond));
  return true;
}

bool TableGroup::answers_at_once(std::string_view command) const {
  return at_once_.contains(command);
}

void TableGroup::answer_at_once(std::initializer_list<std::string_view> commands) {
  for (const std::string_view command : commands) at_once_.emplace(command);
}

void TableGroup::add(std::string command, Handler handler) {
  // emplace keeps the first handler when a command is added twice.
  handlers_.emplace(
      std::move(command),
      [handler = std::move(handler)](const CommandRequest& request, const CommandArgs& args,
                                     Responder respond) { respond(handler(request, args)); });
}

void TableGroup::add_later(std::string command, LaterHandler handler) {
  handlers_.emplace(std::move(command), std::move(handler));
}

void TableGroup::add_unsupported(std::string command) {
  add(std::move(command), [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    return std::unexpected(args.error("not supported on this platform"));
  });
}

}  // namespace velmo::shell
