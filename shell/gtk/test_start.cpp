/*
 * Passes the given address through unless a test build's environment holds a path that starts with
 * a slash.
 */
#include "shell/gtk/test_start.h"

#include <cstdlib>

#include "shell/gtk/local_scheme.h"

namespace velmo::shell::gtk {

std::string start_address(std::string first_address) {
#ifdef VELMO_TEST_BUILD
  const char* page = std::getenv("VELMO_TEST_START_PAGE");
  if (page && *page == '/') return std::string(kLocalOrigin) + page;
#endif
  return first_address;
}

}  // namespace velmo::shell::gtk
