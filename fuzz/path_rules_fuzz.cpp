// Path texts taken apart and put together (first line a path, second a suffix, the other
// lines parts to join): what the header promises on this host (POSIX). Text that is no UTF-8
// or holds a NUL is no path and fails every rule with the same reason; a normalized path is
// normalized again unchanged, has no empty or "." part, ".." only at the start of a relative
// path, no trailing separator but the root's, and is absolute exactly when the path is; the
// basename holds no separator and loses the suffix only when it ends with it and is longer;
// the extension is the basename's end and starts with its dot; the dirname is "." or the
// path's start; joined and resolved paths are normalized, and resolved ones absolute.
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/policy/path_rules.h"
#include "support/path_text/path_text.h"

namespace {

using velmo::fuzz::require;
namespace shell = velmo::shell;

std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

void check_normal(const std::string& normal, bool absolute) {
  require(!normal.empty(), "a normalized path is never empty");
  require(shell::path_normalize(normal) == normal, "a normalized path normalizes to itself");
  require(shell::path_is_absolute(normal) == absolute, "normalizing keeps a path absolute or not");
  if (normal == "/" || normal == ".") return;
  require(!normal.ends_with('/'), "no trailing separator but the root's");
  auto parts = parts_of(normal);
  if (absolute) parts.erase(parts.begin());  // the empty text before the root
  bool climbing = !absolute;
  for (const std::string_view part : parts) {
    require(!part.empty(), "separators are collapsed");
    require(part != ".", "no \".\" part");
    if (part != "..") climbing = false;
    require(part != ".." || climbing, "\"..\" only at the start of a relative path");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = velmo::fuzz::as_text(data, size);
  const std::string_view path = velmo::fuzz::next_line(rest);
  const std::string_view suffix = velmo::fuzz::next_line(rest);
  std::vector<std::string> parts;
  while (!rest.empty()) parts.emplace_back(velmo::fuzz::next_line(rest));

  const auto read = velmo::support::path_from_utf8(path);
  // The host's calls end a path at a NUL, so such a text would name another path there.
  require(!read || !path.contains('\0'), "a text holding a NUL is no path");
  const auto normal = shell::path_normalize(path);
  const auto base = shell::path_basename(path, suffix);
  const auto whole_base = shell::path_basename(path);
  const auto dir = shell::path_dirname(path);
  const auto ext = shell::path_extname(path);
  const auto absolute = shell::path_is_absolute(path);
  if (!read) {
    for (const auto* failed : {&normal, &base, &dir, &ext}) {
      require(!failed->has_value() && failed->error() == read.error(),
              "a text that is no path fails every rule with the same reason");
    }
    require(!absolute && absolute.error() == read.error(),
            "a text that is no path fails every rule with the same reason");
  } else {
    require(normal && base && whole_base && dir && ext && absolute, "a path is taken apart");
    check_normal(*normal, *absolute);
    require(!base->contains('/') && !ext->contains('/'), "a basename holds no separator");
    if (*base != *whole_base) {
      require(*whole_base == *base + std::string(suffix) && !base->empty(),
              "only a suffix the name ends with and is longer than is cut");
    }
    require(ext->empty() ||
                (ext->starts_with('.') && whole_base->ends_with(*ext) && *ext != *whole_base),
            "the extension is the basename's end from a dot that does not start it");
    require(!dir->empty() && (*dir == "." || path.starts_with(*dir)),
            "the dirname is \".\" or the path's start");
  }

  const auto joined = shell::path_join(parts);
  if (joined) check_normal(*joined, joined->starts_with('/'));
  const auto resolved = shell::path_resolve(parts, "/base");
  if (resolved) check_normal(*resolved, true);
  for (const std::string& part : parts) {
    if (!velmo::support::path_from_utf8(part)) {
      require(!joined && !resolved, "a part that is no path fails join and resolve");
    }
  }
  return 0;
}
