#include "shell/gtk/registrable_domain.h"

#include <libpsl.h>

#include "shell/policy/host_elision.h"
#include "support/handle/unique.h"
#include "support/log/log.h"

namespace velmo::shell::gtk {
namespace {

// psl_free leaves the built-in list alone, so one owner fits whichever psl_latest gives.
using PslPtr = handle::Unique<psl_ctx_t*, &psl_free>;

const psl_ctx_t* suffix_list() {
  static const PslPtr list = [] {
    PslPtr loaded(psl_latest(nullptr));
    if (!loaded) log::warning("no Public Suffix List: the origin bar cannot tell a host's domain");
    return loaded;
  }();
  return list.get();
}

}  // namespace

std::string registrable_domain(std::string_view hostname) {
  // The list would take an address's last numbers for a domain.
  if (hostname.empty() || is_ip_address(hostname)) return {};
  const psl_ctx_t* list = suffix_list();
  if (list == nullptr) return {};
  const std::string name(hostname);
  const char* domain = psl_registrable_domain(list, name.c_str());
  return domain ? std::string(domain) : std::string();
}

}  // namespace velmo::shell::gtk
