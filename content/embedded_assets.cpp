/*
 * Wraps the compiled-in files in a new table on each call.
 */
#include "content/embedded_assets.h"

namespace velmo::content {

EmbeddedAssetTable embedded_assets() { return EmbeddedAssetTable(compiled_assets()); }

}  // namespace velmo::content
