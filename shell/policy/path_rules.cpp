#include "shell/policy/path_rules.h"

#include <algorithm>

#include "support/path_text/path_text.h"

namespace velmo::shell {
namespace {

namespace fs = std::filesystem;
using support::path_from_utf8;
using support::utf8_text;

bool is_separator(fs::path::value_type c) { return c == '/' || c == fs::path::preferred_separator; }

// The path without trailing separators, unless it is all root. A path of separators only is
// the root: the host's rules keep "//" as it is written (POSIX leaves its meaning open).
fs::path trimmed(fs::path path) {
  const auto& text = path.native();
  if (!text.empty() && std::ranges::all_of(text, is_separator)) {
    return fs::path(fs::path::string_type(1, fs::path::preferred_separator));
  }
  while (!path.empty() && !path.has_filename() && path != path.root_path()) {
    path = path.parent_path();
  }
  return path;
}

}  // namespace

PathText path_basename(std::string_view path, std::string_view suffix) {
  const auto whole = path_from_utf8(path);
  if (!whole) return std::unexpected(whole.error());
  auto text = utf8_text(trimmed(*whole).filename());
  if (text && !suffix.empty() && text->size() > suffix.size() && text->ends_with(suffix)) {
    text->resize(text->size() - suffix.size());
  }
  return text;
}

PathText path_dirname(std::string_view path) {
  const auto read = path_from_utf8(path);
  if (!read) return std::unexpected(read.error());
  const fs::path whole = trimmed(*read);
  if (whole.empty()) return ".";
  if (whole == whole.root_path()) return utf8_text(whole);
  const fs::path parent = whole.parent_path();
  if (parent.empty()) return ".";
  return utf8_text(trimmed(parent));
}

PathText path_extname(std::string_view path) {
  const auto name = path_basename(path);
  if (!name) return name;
  if (*name == "." || *name == "..") return std::string();
  const auto dot = name->rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  return name->substr(dot);
}

std::expected<bool, std::string> path_is_absolute(std::string_view path) {
  const auto read = path_from_utf8(path);
  if (!read) return std::unexpected(read.error());
  return read->is_absolute();
}

fs::path normal_path(const fs::path& path) {
  // Read again from its text first: a path put together with "/=" keeps a root written "///"
  // as it came, where the same text read at once has the root "/".
  const fs::path normal = trimmed(fs::path(path.native()).lexically_normal());
  return normal.empty() ? fs::path(".") : normal;
}

PathText path_normalize(std::string_view path) {
  const auto read = path_from_utf8(path);
  if (!read) return std::unexpected(read.error());
  return utf8_text(normal_path(*read));
}

PathText path_join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';  // normalized to the host's separator below
    joined += part;
  }
  return path_normalize(joined);
}

PathText path_resolve(const std::vector<std::string>& parts, const fs::path& base) {
  fs::path resolved = base;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    const auto read = path_from_utf8(part);
    if (!read) return std::unexpected(read.error());
    resolved /= *read;
  }
  return utf8_text(normal_path(resolved));
}

}  // namespace velmo::shell
