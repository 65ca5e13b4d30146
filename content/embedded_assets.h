// The asset table the executable carries: the front-end pages compiled in at build time.
#pragma once

#include "content/embedded_asset_table.h"

namespace velmo::content {

// Built from compiled-in data; its two policy-hash lists are empty, as no content-security
// policy is configured.
EmbeddedAssetTable embedded_assets();

}  // namespace velmo::content
