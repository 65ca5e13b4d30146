// Resolving capabilities against the permission catalogue into the resolved table.
#pragma once

#include <expected>
#include <span>
#include <string>

#include "access/capability.h"
#include "access/permission_catalog.h"
#include "access/permission_table.h"

namespace velmo::access {

// Expands each capability's permission references through the catalogue's sets and adds one
// grant per command and per context (local first, then each remote URL) in capability order.
// Label globs and remote URL patterns are compiled here; each remote pattern once, shared by
// all its grants. An unknown reference or a pattern that fails to compile is an error.
std::expected<ResolvedPermissionTable, std::string> resolve_permission_table(
    const PermissionCatalog& catalog, std::span<const Capability> capabilities);

// The workspace's table: workspace_capabilities(service_host) resolved from `catalog`.
std::expected<ResolvedPermissionTable, std::string> build_workspace_table(
    const PermissionCatalog& catalog, std::string_view service_host);

}  // namespace velmo::access
