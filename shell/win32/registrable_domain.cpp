#include "shell/win32/registrable_domain.h"

#include <libpsl.h>

#include "shell/policy/host_elision.h"

namespace velmo::shell::win32 {

std::string registrable_domain(std::string_view hostname) {
  if (hostname.empty() || is_ip_address(hostname)) return {};
  const std::string name(hostname);
  // The built-in list: a constant of the library, never freed.
  const char* domain = psl_registrable_domain(psl_builtin(), name.c_str());
  return domain ? std::string(domain) : std::string();
}

}  // namespace velmo::shell::win32
