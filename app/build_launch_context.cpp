/*
 * Gathers the application definition, product details, permission catalogue and resolved
 * permission table, then moves them into one LaunchContext along with the assets and icons. The
 * steps that can fail return their error text at once, so a caller gets either a complete context
 * or the first failure.
 */
#include "app/build_launch_context.h"

#include "access/resolve_table.h"
#include "content/embedded_assets.h"
#include "content/window_icon.h"
#include "definition/must_succeed.h"
#include "definition/service.h"

namespace velmo::app {

std::expected<LaunchContext, std::string> build_launch_context() {
  auto app_definition = definition::build_app_definition();
  if (!app_definition) return std::unexpected(app_definition.error());
  auto product_info = definition::build_product_info();
  if (!product_info) return std::unexpected(product_info.error());
  auto catalog = access::build_permission_catalog();
  // Resolving reads the catalogue, so it has to come before the catalogue is moved into the
  // context below.
  auto table = access::build_workspace_table(catalog, definition::service_host());
  if (!table) return std::unexpected(table.error());
  return LaunchContext{
      .app_definition = std::move(*app_definition),
      .product_info = std::move(*product_info),
      .permission_catalog = std::move(catalog),
      .permissions = std::move(*table),
      .assets = content::embedded_assets(),
      .default_window_icon = content::default_window_icon(),
      .application_icon = std::nullopt,
  };
}

}  // namespace velmo::app
