/*
 * Builds the main window from a host: the login page text is parsed first, and only then are a
 * handful of settings laid over a default WindowDefinition, so whatever is not assigned here keeps
 * its declared default.
 */
#include "definition/main_window.h"

#include "definition/product.h"
#include "definition/service.h"

namespace velmo::definition {

std::expected<WindowDefinition, std::string> main_window_definition(std::string_view host) {
  const std::string login = login_page_text(host);
  auto address = url::parse(login);
  if (!address) {
    return std::unexpected("login page address \"" + login + "\": " + address.error());
  }
  WindowDefinition window;
  window.label = std::string(kMainWindowLabel);
  window.url = ExternalAddress{std::move(*address)};
  window.title = std::string(kProductName);
  window.width = 1280.0;
  window.height = 800.0;
  window.min_width = 900.0;
  window.min_height = 600.0;
  return window;
}

}  // namespace velmo::definition
