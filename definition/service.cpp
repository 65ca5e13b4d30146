/*
 * Hands out the host compiled in through the macro and joins the login text, which
 * main_window_definition later parses.
 */
#include "definition/service.h"

#ifndef VELMO_SERVICE_HOST
#error "VELMO_SERVICE_HOST must be defined by the build"
#endif

namespace velmo::definition {

std::string_view service_host() { return VELMO_SERVICE_HOST; }

std::string login_page_text(std::string_view host) {
  return "https://" + std::string(host) + "/login";
}

}  // namespace velmo::definition
