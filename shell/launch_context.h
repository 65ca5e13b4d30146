// The constant record the window shell runs from: built once at start (by the application,
// from the definition, the access table and the content), never changed.
#pragma once

#include <optional>

#include "access/permission_catalog.h"
#include "access/permission_table.h"
#include "content/embedded_asset_table.h"
#include "content/rgba_image_view.h"
#include "definition/app_definition.h"
#include "definition/product.h"

namespace velmo::shell {

struct LaunchContext {
  definition::AppDefinition app_definition;
  definition::ProductInfo product_info;
  access::PermissionCatalog permission_catalog;  // carried, not consulted
  access::ResolvedPermissionTable permissions;
  content::EmbeddedAssetTable assets;
  std::optional<content::RgbaImageView> default_window_icon;
  std::optional<content::RgbaImageView> application_icon;  // none in this program
};

}  // namespace velmo::shell
