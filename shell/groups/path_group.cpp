#include "shell/groups/path_group.h"

#include <map>
#include <system_error>

#include "shell/policy/path_rules.h"

namespace velmo::shell {
namespace {

namespace fs = std::filesystem;
using definition::FolderKind;

constexpr std::string_view kFolderNames =
    "appConfig, appData, appLocalData, appCache, appLog, home, desktop, document, download, "
    "picture, audio, video, cache, config, data, localData, temp, executable";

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
  using Rule = std::string (*)(std::string_view);
  for (const auto& [command, rule] : {std::pair<const char*, Rule>{"dirname", &path_dirname},
                                      {"extname", &path_extname},
                                      {"normalize", &path_normalize}}) {
    add(command, [rule](const CommandRequest&, const CommandArgs& args) -> CommandResult {
      auto path = args.string("path");
      if (!path) return std::unexpected(path.error());
      return Json(rule(*path));
    });
  }
  add("basename", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto path = args.string("path");
    if (!path) return std::unexpected(path.error());
    auto ext = args.optional_string("ext");
    if (!ext) return std::unexpected(ext.error());
    return Json(path_basename(*path, ext->value_or("")));
  });
  add("is_absolute", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto path = args.string("path");
    if (!path) return std::unexpected(path.error());
    return Json(path_is_absolute(*path));
  });
  add("join", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto paths = args.strings("paths");
    if (!paths) return std::unexpected(paths.error());
    return Json(path_join(*paths));
  });
  add("resolve", [](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto paths = args.strings("paths");
    if (!paths) return std::unexpected(paths.error());
    std::error_code error;
    const fs::path base = fs::current_path(error);
    if (error)
      return std::unexpected(args.error("the working folder is unknown: " + error.message()));
    return Json(path_resolve(*paths, base));
  });
  add("resolve_directory", [this](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto name = args.string("directory");
    if (!name) return std::unexpected(name.error());
    auto sub = args.optional_string("path");
    if (!sub) return std::unexpected(sub.error());
    auto base = folder(*name);
    if (!base) return std::unexpected(args.error(base.error()));
    if (!*sub || (*sub)->empty()) return Json(path_normalize(base->string()));
    // Rooted, not only absolute: on Windows "\\etc" has no drive but would still replace the
    // folder's path below.
    if (fs::path(**sub).has_root_path()) {
      return std::unexpected(args.error("argument \"path\" must be relative to the folder"));
    }
    // Lexically, as the rest of this group: ".." may step within the folder, never out of it.
    const fs::path folder(path_normalize(base->string()));
    const fs::path resolved(path_normalize((folder / **sub).string()));
    const fs::path inside = resolved.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") {
      return std::unexpected(args.error("argument \"path\" must stay inside the folder"));
    }
    return Json(resolved.string());
  });
}

}  // namespace velmo::shell
