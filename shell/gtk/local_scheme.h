// The shell's local origin on Linux, "velmo://localhost/": every path is answered from the
// embedded asset table; every other host of the scheme gets 404.
#pragma once

#include <webkit2/webkit2.h>

#include "content/embedded_asset_table.h"
#include "content/resolve_asset.h"

namespace velmo::shell::gtk {

inline constexpr const char* kLocalScheme = "velmo";
inline constexpr const char* kLocalOrigin = "velmo://localhost";

class LocalScheme {
 public:
  LocalScheme(const content::EmbeddedAssetTable& assets, content::PageSecurity security);
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);

  const content::EmbeddedAssetTable& assets_;
  content::PageSecurity security_;
};

}  // namespace velmo::shell::gtk
