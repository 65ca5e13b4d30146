#include "shell/app_group.h"

#include <functional>
#include <map>

#include "definition/version.h"

namespace velmo::shell {
namespace {

// The shell's own version; the shell is built with the product, so it is the project's.
constexpr std::string_view kShellVersion = definition::kVersionText;

}  // namespace

AppCommandGroup::AppCommandGroup(const definition::ProductInfo& product, std::string identifier)
    : product_(product), identifier_(std::move(identifier)) {}

bool AppCommandGroup::handle(CommandRequest request, Responder respond) {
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
