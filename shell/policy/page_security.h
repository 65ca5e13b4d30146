// The security settings that shape the shell's own pages, in the form the asset server takes.
#pragma once

#include "content/resolve_asset.h"
#include "definition/app_definition.h"

namespace velmo::shell {

// A configured policy becomes its header text; configured response headers are carried over.
content::PageSecurity page_security(const definition::SecuritySettings& security);

}  // namespace velmo::shell
