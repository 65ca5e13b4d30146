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
  // Engines that serve the shell's pages at "http(s)://<scheme>.localhost" (any port): the
  // asset scheme, plus every other custom scheme the shell serves.
  std::vector<std::string> localhost_schemes;
  // Engines that serve the shell's pages under a custom scheme: "<scheme>://localhost" and no
  // other host of it ("velmo://other" is an ordinary remote page).
  std::vector<std::string> custom_schemes;
  // Serialised origins of the application's own pages beyond the shell's asset origin (the
  // frontend, when the definition gives it as an address): same scheme, host and port.
  std::vector<std::string> application_origins;

  static LocalOriginRules localhost_form(std::string asset_scheme,
                                         std::vector<std::string> other_schemes = {});
  static LocalOriginRules custom_scheme_form(std::string scheme);
};

// Refuses "null", empty and unparsable text: such a caller cannot be placed at all.
std::expected<CallOrigin, std::string> classify_origin(std::string_view page_url,
                                                       const LocalOriginRules& rules);

}  // namespace velmo::access
