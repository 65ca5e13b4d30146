// Finding the grants that admit one call.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "access/call_origin.h"
#include "access/command_grant.h"
#include "access/permission_table.h"

namespace velmo::access {

// The command's allowed grants that admit this caller, in table order, or nothing (never an
// empty list). A denial whose context admits the origin wins over every grant. A grant admits
// when its context admits the origin and the web view label matches one of its web view
// globs or the window label one of its window globs.
std::optional<std::vector<CommandGrant>> resolve(const ResolvedPermissionTable& table,
                                                 std::string_view identifier,
                                                 std::string_view window_label,
                                                 std::string_view webview_label,
                                                 const CallOrigin& origin);

// The table behind a lock held only for one lookup. The table is never written after start;
// the lock guards the shared structure against readers on several threads.
class PermissionGate {
 public:
  explicit PermissionGate(ResolvedPermissionTable table) : table_(std::move(table)) {}

  // A copy of the admitting grants; remote patterns are shared, not copied.
  std::optional<std::vector<CommandGrant>> resolve(std::string_view identifier,
                                                   std::string_view window_label,
                                                   std::string_view webview_label,
                                                   const CallOrigin& origin) const;

  bool app_commands_declared() const { return table_.app_commands_declared; }

 private:
  mutable std::mutex mutex_;
  const ResolvedPermissionTable table_;
};

}  // namespace velmo::access
