#include "access/remote_pattern.h"

namespace velmo::access {
namespace {

bool missing_or_empty(const std::optional<std::string>& component) {
  return !component || component->empty();
}

}  // namespace

std::expected<std::shared_ptr<const url::UrlPattern>, std::string> compile_remote_pattern(
    std::string_view source) {
  auto init = url::parse_constructor_string(source);
  if (!init) {
    return std::unexpected("remote URL pattern \"" + std::string(source) + "\": " + init.error());
  }
  // Fresh strings rather than assignment into the old ones (which trips a false -Wrestrict in
  // g++ 12 at -O2).
  if (missing_or_empty(init->search)) init->search.emplace("*");
  if (missing_or_empty(init->hash)) init->hash.emplace("*");
  if (missing_or_empty(init->pathname) || *init->pathname == "/") init->pathname.emplace("*");

  auto pattern = url::UrlPattern::compile(*init);
  if (!pattern) {
    return std::unexpected("remote URL pattern \"" + std::string(source) +
                           "\": " + pattern.error());
  }
  return std::make_shared<const url::UrlPattern>(std::move(*pattern));
}

}  // namespace velmo::access
