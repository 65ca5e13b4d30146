/*
 * Builds settings around a freshly made invocation key; when no key can be made, the caller gets
 * an error text instead.
 */
#include "access/invocation_key.h"
#include "shell/shell.h"

namespace velmo::shell {

std::expected<AssemblySettings, std::string> AssemblySettings::with_defaults() {
  auto key = access::make_invocation_key();
  if (!key) return std::unexpected("cannot draw the invocation key: " + key.error());
  AssemblySettings settings;
  settings.invocation_key = std::move(*key);
  return settings;
}

}  // namespace velmo::shell
