#include "shell/groups/app_group.h"

#include <functional>
#include <map>

#include "command/command_args.h"
#include "definition/version.h"
#include "shell/groups/page_groups.h"

namespace velmo::shell {
namespace {

// The shell's own version; the shell is built with the product, so it is the project's.
constexpr std::string_view kShellVersion = definition::kVersionText;

}  // namespace

AppCommandGroup::AppCommandGroup(const definition::ProductInfo& product, std::string identifier,
                                 PageState* pages)
    : product_(product), identifier_(std::move(identifier)), pages_(pages) {}

bool AppCommandGroup::answers_at_once(std::string_view) const { return true; }

bool AppCommandGroup::handle(CommandRequest request, Responder respond) {
  if (pages_ && (request.command == "register_listener" || request.command == "remove_listener")) {
    const CommandArgs args("plugin:app|" + request.command, request.args);
    if (args.shape_error()) {
      respond(std::unexpected(*args.shape_error()));
    } else if (request.command == "register_listener") {
      respond(register_listener(*pages_, request, args, false));
    } else {
      respond(remove_listener(*pages_, request, args, "id"));
    }
    return true;
  }
  const std::map<std::string, std::function<Json()>, std::less<>> answers = {
      {"name", [&] { return Json(product_.name); }},
      {"version", [&] { return Json(product_.version.to_string()); }},
      {"identifier", [&] { return Json(identifier_); }},
      {"shell_version", [] { return Json(kShellVersion); }},
      // Not running from an installer package of a known kind.
      {"bundle_type", [] { return Json(nullptr); }},
      {"supports_multiple_windows", [] { return Json(true); }},
      // The application raises no events of its own, so listeners have nothing to wait for.
      {"register_listener", [] { return Json(nullptr); }},
      {"remove_listener", [] { return Json(nullptr); }},
  };
  const auto answer = answers.find(request.command);
  if (answer == answers.end()) return false;
  respond(answer->second());
  return true;
}

}  // namespace velmo::shell
