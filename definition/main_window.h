// The definition of the application's one window.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "definition/window_definition.h"

namespace velmo::definition {

// The main window, opening the login page of the service at `host`. Fails only when that
// page's address does not parse.
std::expected<WindowDefinition, std::string> main_window_definition(std::string_view host);

}  // namespace velmo::definition
