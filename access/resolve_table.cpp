/*
 * Turns capabilities into a table of allowed and denied commands. For each capability the label
 * globs and contexts are compiled first, then its permission references are expanded through the
 * catalogue, and only then are grants appended under each command's identifier. The first error
 * ends the whole resolution, so a caller gets either a complete table or a message naming the
 * capability, not a partial table. The expander holds pointers into the catalogue, which must stay
 * alive and unchanged until the grants have been added.
 */
#include "access/resolve_table.h"

#include <set>
#include <utility>

#include "access/command_identifier.h"
#include "access/remote_pattern.h"

namespace velmo::access {
namespace {

// Pairs a permission with the key of the group that owns it, because command identifiers are built
// from the group key later. The pointer refers into the catalogue and is valid only as long as
// that is.
struct GrantedPermission {
  std::string group_key;
  const Permission* permission;
};

// Walks permission references ("group:name", or "name" inside `current_group`) down to
// permissions, in order, skipping any reached twice.
class PermissionExpander {
 public:
  explicit PermissionExpander(const PermissionCatalog& catalog) : catalog_(catalog) {}

  // Recurses depth first, so permissions land in granted_ in the order the sets list them. A
  // failure part way leaves the earlier ones in granted_, so the result is usable only after
  // success.
  std::expected<void, std::string> expand(std::string_view reference,
                                          std::string_view current_group, int depth = 0) {
    constexpr int kMaxDepth = 8;
    // A top-level reference has depth 0, so depth 8 still passes and 9 fails. This also stops a
    // set that contains itself, which would otherwise recurse without end.
    if (depth > kMaxDepth) {
      return std::unexpected("permission sets nest too deeply at \"" + std::string(reference) +
                             "\"");
    }
    // Splits at the last colon, so a group key may itself contain colons: "a:b:c" gives group
    // "a:b" and name "c".
    const std::size_t colon = reference.rfind(':');
    const std::string_view group_key =
        colon == std::string_view::npos ? current_group : reference.substr(0, colon);
    const std::string_view name =
        colon == std::string_view::npos ? reference : reference.substr(colon + 1);
    const auto group = catalog_.groups.find(group_key);
    if (group == catalog_.groups.end()) {
      return std::unexpected("permission \"" + std::string(reference) +
                             "\" names an unknown group");
    }
    const PermissionSet* set = nullptr;
    // Lookup order matters: "default" is taken as the group's default set before the named sets
    // are searched, and a named set hides a permission of the same name.
    if (name == "default") {
      set = &group->second.default_set;
    } else if (auto found = group->second.permission_sets.find(name);
               found != group->second.permission_sets.end()) {
      set = &found->second;
    }
    if (set != nullptr) {
      for (const std::string& member : set->permissions) {
        // Members without a colon resolve in the group that owns this set, not in the group the
        // caller started from.
        if (auto expanded = expand(member, group->first, depth + 1); !expanded) return expanded;
      }
      return {};
    }
    const auto permission = group->second.permissions.find(name);
    if (permission == group->second.permissions.end()) {
      return std::unexpected("unknown permission \"" + std::string(reference) + "\"");
    }
    // Keyed by the resolved group and name, so "g:p" and a bare "p" inside group g count as one
    // permission. The first occurrence fixes its position.
    if (seen_.emplace(group->first, permission->first).second) {
      granted_.push_back({group->first, &permission->second});
    }
    return {};
  }

  const std::vector<GrantedPermission>& granted() const { return granted_; }

 private:
  const PermissionCatalog& catalog_;
  std::set<std::pair<std::string, std::string>> seen_;
  std::vector<GrantedPermission> granted_;
};

// Keeps the order of the sources and stops at the first one that does not compile. An empty list
// gives an empty result, not an error.
std::expected<std::vector<support::Glob>, std::string> compile_globs(
    const std::vector<std::string>& sources) {
  std::vector<support::Glob> globs;
  for (const std::string& source : sources) {
    auto glob = support::Glob::compile(source);
    if (!glob) return std::unexpected(glob.error());
    globs.push_back(std::move(*glob));
  }
  return globs;
}

std::expected<std::vector<GrantContext>, std::string> contexts_of(const Capability& capability) {
  std::vector<GrantContext> contexts;
  if (capability.local) contexts.emplace_back(LocalGrant{});
  for (const std::string& source : capability.remote_urls) {
    auto pattern = compile_remote_pattern(source);
    if (!pattern) return std::unexpected(pattern.error());
    contexts.emplace_back(RemoteGrant{source, std::move(*pattern)});
  }
  // A capability with no context would produce no grants at all, so it is reported as an error
  // instead of being silently without effect.
  if (contexts.empty()) {
    return std::unexpected(std::string("grants neither local nor remote pages"));
  }
  return contexts;
}

// Appends and does not look for duplicates: if two permissions list the same command, its list
// receives the same grants twice.
void add_grants(GrantMap& map, const std::string& group_key,
                const std::vector<std::string>& commands, const std::vector<CommandGrant>& grants) {
  for (const std::string& command : commands) {
    auto& list = map[group_command_identifier(command_group_of(group_key), command)];
    list.insert(list.end(), grants.begin(), grants.end());
  }
}

}  // namespace

std::expected<ResolvedPermissionTable, std::string> resolve_permission_table(
    const PermissionCatalog& catalog, std::span<const Capability> capabilities) {
  ResolvedPermissionTable table;
  for (const Capability& capability : capabilities) {
    const auto fail = [&](const std::string& why) {
      return std::unexpected("capability \"" + capability.identifier + "\": " + why);
    };
    auto windows = compile_globs(capability.windows);
    if (!windows) return fail(windows.error());
    auto webviews = compile_globs(capability.webviews);
    if (!webviews) return fail(webviews.error());
    auto contexts = contexts_of(capability);
    if (!contexts) return fail(contexts.error());

    std::vector<CommandGrant> grants;
    // One grant is made per context, each with its own copy of both glob lists: local plus two
    // remote URLs gives three grants. The contexts are moved from and must not be read afterwards.
    for (GrantContext& context : *contexts) {
      grants.push_back(CommandGrant{std::move(context), *windows, *webviews, std::nullopt});
    }

    // A new expander per capability limits the skipping of repeats to that capability. The same
    // permission in two capabilities adds grants for both, each with its own windows and contexts.
    PermissionExpander expander(catalog);
    for (const std::string& reference : capability.permissions) {
      if (auto expanded = expander.expand(reference, {}); !expanded) {
        return fail(expanded.error());
      }
    }
    for (const auto& [group_key, permission] : expander.granted()) {
      add_grants(table.allowed, group_key, permission->allow_commands, grants);
      add_grants(table.denied, group_key, permission->deny_commands, grants);
    }
  }
  return table;
}

std::expected<ResolvedPermissionTable, std::string> build_workspace_table(
    const PermissionCatalog& catalog, std::string_view service_host) {
  const std::vector<Capability> capabilities = workspace_capabilities(service_host);
  return resolve_permission_table(catalog, capabilities);
}

}  // namespace velmo::access
