// Deciding whether a call comes from one of the shell's own pages (Local) or any other
// page (Remote), from the origin or page URL that the engine reports with the call.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "access/call_origin.h"

namespace velmo::access {

// Which forms of local origin apply; chosen by the platform layer. Only the forms that the
// platform really serves may be switched on: on an engine where "http://<name>.localhost" is
// an ordinary network address, any local web server there would otherwise count as the shell.
struct LocalOriginRules {
  // Engines that serve the shell's pages at "<http or https>://<scheme>.localhost": the
  // serialised origins the shell serves, for the asset scheme and every other custom scheme
  // it serves. Matched exactly (scheme, host and port): the engine resolves every
  // "*.localhost" name to this machine, so a server on another port or under the other web
  // scheme is some other program, not the shell.
  std::vector<std::string> served_origins;
  // Engines that serve the shell's pages under a custom scheme: "<scheme>://localhost" and no
  // other host of it ("velmo://other" is an ordinary remote page).
  std::vector<std::string> custom_schemes;
  // Serialised origins of the application's own pages beyond the shell's asset origin (the
  // frontend, when the definition gives it as an address): same scheme, host and port.
  std::vector<std::string> application_origins;

  // `web_scheme` is the one the shell serves its pages under: "http" or "https".
  static LocalOriginRules localhost_form(std::string_view web_scheme, std::string_view asset_scheme,
                                         const std::vector<std::string>& other_schemes = {});
  static LocalOriginRules custom_scheme_form(std::string scheme);
};

// Refuses "null", empty and unparsable text: such a caller cannot be placed at all.
std::expected<CallOrigin, std::string> classify_origin(std::string_view page_url,
                                                       const LocalOriginRules& rules);

}  // namespace velmo::access
