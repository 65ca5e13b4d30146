/*
 * Looks up the grants that let one caller use one command. Denials are tested first and end the
 * lookup; then the allowed grants are filtered by label and origin, and the survivors are copied
 * out in table order. One matcher serves both passes, so a remote URL parsed for a denial is
 * reused for the grants.
 */
#include "access/resolve.h"

#include <algorithm>

#include "support/url/url.h"

namespace velmo::access {
namespace {

// The page URL of a remote call, parsed at most once per lookup.
class OriginMatcher {
 public:
  explicit OriginMatcher(const CallOrigin& origin) : origin_(origin) {}

  // Local grants admit only local origins and remote grants only remote ones, so a command open to
  // both needs a grant of each kind.
  bool admits(const GrantContext& context) {
    if (std::holds_alternative<LocalGrant>(context)) {
      return std::holds_alternative<LocalOrigin>(origin_);
    }
    const auto* remote = std::get_if<RemoteOrigin>(&origin_);
    if (remote == nullptr) return false;
    if (!parsed_) parsed_ = url::parse(remote->url);
    const auto& pattern = std::get<RemoteGrant>(context).pattern;
    // A URL that failed to parse, or a grant without a compiled pattern, matches nothing.
    return *parsed_ && pattern && pattern->matches(**parsed_);
  }

 private:
  // Held by reference, so the origin must outlive the matcher.
  const CallOrigin& origin_;
  // Empty means not parsed yet; a stored error means parsing failed and is not tried again.
  std::optional<std::expected<url::Url, std::string>> parsed_;
};

// An empty list matches no label, so a grant without web view globs depends on its window globs.
bool any_matches(const std::vector<support::Glob>& globs, std::string_view label) {
  return std::ranges::any_of(globs, [&](const support::Glob& glob) { return glob.matches(label); });
}

}  // namespace

std::optional<std::vector<CommandGrant>> resolve(const ResolvedPermissionTable& table,
                                                 std::string_view identifier,
                                                 std::string_view window_label,
                                                 std::string_view webview_label,
                                                 const CallOrigin& origin) {
  OriginMatcher matcher(origin);
  if (const auto denied = table.denied.find(identifier); denied != table.denied.end()) {
    // Windows and web views play no part in a denial.
    for (const CommandGrant& grant : denied->second) {
      if (matcher.admits(grant.context)) return std::nullopt;
    }
  }
  const auto allowed = table.allowed.find(identifier);
  if (allowed == table.allowed.end()) return std::nullopt;

  std::vector<CommandGrant> kept;
  for (const CommandGrant& grant : allowed->second) {
    // Labels first: they are cheaper to test than a remote URL pattern.
    const bool label_matches = any_matches(grant.webview_patterns, webview_label) ||
                               any_matches(grant.window_patterns, window_label);
    if (label_matches && matcher.admits(grant.context)) kept.push_back(grant);
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

std::optional<std::vector<CommandGrant>> PermissionGate::resolve(std::string_view identifier,
                                                                 std::string_view window_label,
                                                                 std::string_view webview_label,
                                                                 const CallOrigin& origin) const {
  const std::lock_guard lock(mutex_);
  // The qualifier is needed: inside the class, plain "resolve" would find the member and hide the
  // free function.
  return access::resolve(table_, identifier, window_label, webview_label, origin);
}

}  // namespace velmo::access
