#include "shell/groups/path_group.h"

#include <map>
#include <system_error>

#include "shell/policy/path_rules.h"
#include "support/path_text/path_text.h"

namespace velmo::shell {
namespace {

namespace fs = std::filesystem;
using definition::FolderKind;
using support::path_from_utf8;
using support::utf8_text;

constexpr std::string_view kFolderNames =
    "appConfig, appData, appLocalData, appCache, appLog, home, desktop, document, download, "
    "picture, audio, video, cache, config, data, localData, temp, executable";

// A rule's text or truth as the answer, its failure as the command's error.
template <typename T>
CommandResult answer(const CommandArgs& args, const std::expected<T, std::string>& value) {
  if (!value) return std::unexpected(args.error(value.error()));
  return Json(*value);
}

}  // namespace

std::expected<fs::path, std::string> PathGroup::folder(const std::string& name) const {
  const auto& f = folders_;
  const std::map<std::string_view, std::optional<fs::path>> plain = {
      {"home", f.home},
      {"desktop", f.desktop},
      {"document", f.document},
      {"download", f.download},
      {"picture", f.picture},
      {"audio", f.audio},
      {"video", f.video},
      {"cache", f.bases.cache},
      {"config", f.bases.configuration},
      {"data", f.bases.data},
      {"localData", f.bases.local_data},
      {"temp", f.temp},
      {"executable", f.executable},
  };
  if (const auto found = plain.find(name); found != plain.end()) {
    if (!found->second) return std::unexpected("the " + name + " folder is not known here");
    return *found->second;
  }
  const std::map<std::string_view, FolderKind> own = {
      {"appConfig", FolderKind::Configuration},
      {"appData", FolderKind::Data},
      {"appLocalData", FolderKind::LocalData},
      {"appCache", FolderKind::Cache},
      {"appLog", FolderKind::Log},
  };
  if (const auto found = own.find(name); found != own.end()) {
    return definition::app_folder(found->second, f.identifier, f.bases);
  }
  return std::unexpected("unknown folder \"" + name + "\"; known: " + std::string(kFolderNames));
}

PathGroup::PathGroup(UserFolders folders) : TableGroup("path"), folders_(std::move(folders)) {
  using Rule = PathText (*)(std::string_view);
  for (const auto& [command, rule] : {std::pair<const char*, Rule>{"dirname", &path_dirname},
                                      {"extname", &path_extname},
                                      {"normalize", &path_normalize}}) {
    add(command, [rule](const CommandRequest&, const CommandArgs& args) -> CommandResult {
      auto path = args.string("path");
      if (!path) return std::unexpected(path.error());
      return answer(args, rule(*path));
    });
  }
  add("basename", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto path = args.string("path");
    if (!path) return std::unexpected(path.error());
    auto ext = args.optional_string("ext");
    if (!ext) return std::unexpected(ext.error());
    return answer(args, path_basename(*path, ext->value_or("")));
  });
  add("is_absolute", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto path = args.string("path");
    if (!path) return std::unexpected(path.error());
    return answer(args, path_is_absolute(*path));
  });
  add("join", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto paths = args.strings("paths");
    if (!paths) return std::unexpected(paths.error());
    return answer(args, path_join(*paths));
  });
  add("resolve", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto paths = args.strings("paths");
    if (!paths) return std::unexpected(paths.error());
    std::error_code error;
    const fs::path base = fs::current_path(error);
    if (error)
      return std::unexpected(args.error("the working folder is unknown: " + error.message()));
    return answer(args, path_resolve(*paths, base));
  });
  add("resolve_directory", [this](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto name = args.string("directory");
    if (!name) return std::unexpected(name.error());
    auto sub = args.optional_string("path");
    if (!sub) return std::unexpected(sub.error());
    auto base = folder(*name);
    if (!base) return std::unexpected(args.error(base.error()));
    const fs::path folder = normal_path(*base);
    if (!*sub || (*sub)->empty()) return answer(args, utf8_text(folder));
    const auto relative = path_from_utf8(**sub);
    if (!relative) return std::unexpected(args.error(relative.error()));
    // Rooted, not only absolute: on Windows "\\etc" has no drive but would still replace the
    // folder's path below.
    if (relative->has_root_path()) {
      return std::unexpected(args.error("argument \"path\" must be relative to the folder"));
    }
    // Lexically, as the rest of this group: ".." may step within the folder, never out of it.
    const fs::path resolved = normal_path(folder / *relative);
    const fs::path inside = resolved.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") {
      return std::unexpected(args.error("argument \"path\" must stay inside the folder"));
    }
    return answer(args, utf8_text(resolved));
  });
}

}  // namespace velmo::shell
