// The hosted workspace service the main window opens. Its host is chosen at build time
// (CMake cache variable VELMO_SERVICE_HOST; a test build may give "localhost:8443").
#pragma once

#include <string>
#include <string_view>

namespace velmo::definition {

// Host, with ":port" when the build gave one.
std::string_view service_host();

// "https://" + host + "/login".
std::string login_page_text(std::string_view host);

}  // namespace velmo::definition
