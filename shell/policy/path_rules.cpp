#include "shell/policy/path_rules.h"

namespace velmo::shell {
namespace {

namespace fs = std::filesystem;

// The path without trailing separators, unless it is all root.
fs::path trimmed(std::string_view text) {
  fs::path path{std::string(text)};
  while (!path.empty() && !path.has_filename() && path != path.root_path()) {
    path = path.parent_path();
  }
  return path;
}

}  // namespace

std::string path_basename(std::string_view path, std::string_view suffix) {
  const fs::path name = trimmed(path).filename();
  std::string text = name.string();
  if (!suffix.empty() && text.size() > suffix.size() && text.ends_with(suffix)) {
    text.resize(text.size() - suffix.size());
  }
  return text;
}

std::string path_dirname(std::string_view path) {
  const fs::path whole = trimmed(path);
  if (whole.empty()) return ".";
  if (whole == whole.root_path()) return whole.string();
  const fs::path parent = whole.parent_path();
  if (parent.empty()) return ".";
  return trimmed(parent.string()).string();
}

std::string path_extname(std::string_view path) {
  const std::string name = trimmed(path).filename().string();
  if (name == "." || name == "..") return {};
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot);
}

bool path_is_absolute(std::string_view path) { return fs::path(std::string(path)).is_absolute(); }

std::string path_normalize(std::string_view path) {
  if (path.empty()) return ".";
  fs::path normal = fs::path(std::string(path)).lexically_normal();
  const std::string text = trimmed(normal.string()).string();
  return text.empty() ? "." : text;
}

std::string path_join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';  // normalized to the host's separator below
    joined += part;
  }
  return path_normalize(joined);
}

std::string path_resolve(const std::vector<std::string>& parts, const fs::path& base) {
  fs::path resolved = base;
  for (const std::string& part : parts) {
    if (!part.empty()) resolved /= part;
  }
  return path_normalize(resolved.string());
}

}  // namespace velmo::shell
