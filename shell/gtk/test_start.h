// Where the main window starts. A test build may start it at one of the shell's own pages
// ($VELMO_TEST_START_PAGE, a path on the local origin), so end-to-end tests reach the commands
// that only local pages may call; every other build starts at the definition's address.
#pragma once

#include <string>

namespace velmo::shell::gtk {

std::string start_address(std::string first_address);

}  // namespace velmo::shell::gtk
