/*
 * Fills the application's settings record from constants and a host name. The steps that can fail
 * come first, so an error returns before the record is begun. Settings not assigned here keep the
 * defaults of their types.
 */
#include "definition/app_definition.h"

#include "definition/main_window.h"
#include "definition/product.h"
#include "definition/service.h"

namespace velmo::definition {

std::expected<AppDefinition, std::string> build_app_definition(std::string_view host) {
  auto main_window = main_window_definition(host);
  if (!main_window) return std::unexpected(main_window.error());
  auto dev_address = url::parse(kDevAddressText);
  if (!dev_address) {
    return std::unexpected("development address \"" + std::string(kDevAddressText) +
                           "\": " + dev_address.error());
  }

  AppDefinition definition;
  definition.product_name = std::string(kProductName);
  definition.version = std::string(kVersionText);
  definition.identifier = std::string(kApplicationIdentifier);
  definition.app.windows.push_back(std::move(*main_window));
  definition.build.dev_address = std::move(*dev_address);
  // Frontend can hold an address, a folder or a file list; passing a path selects the folder.
  definition.build.frontend = std::filesystem::path(kFrontendFolder);
  definition.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                             "icons/icon.icns", "icons/icon.ico"};
  return definition;
}

// Supplies the build's service host and leaves the rest to the overload above.
std::expected<AppDefinition, std::string> build_app_definition() {
  return build_app_definition(service_host());
}

}  // namespace velmo::definition
