// Per-application folders and the web-view profile folder, from base folders that the
// platform layer supplies (Windows: the known folders; Linux: the XDG base directories).
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "definition/window_definition.h"

namespace velmo::definition {

// The user's base folder per kind; absent when the system cannot supply it.
struct BaseFolders {
  std::optional<std::filesystem::path> configuration;
  std::optional<std::filesystem::path> data;
  std::optional<std::filesystem::path> local_data;  // also the base of the log folder
  std::optional<std::filesystem::path> cache;
};

// Windows: configuration and data under the roaming folder, local data and cache under
// the local one.
BaseFolders windows_base_folders(std::optional<std::filesystem::path> roaming,
                                 std::optional<std::filesystem::path> local);

enum class FolderKind { Configuration, Data, LocalData, Cache, Log };

// The kind's base folder joined with `identifier` (and "logs" for the log folder). Fails
// when that base folder is unknown.
std::expected<std::filesystem::path, std::string> app_folder(FolderKind kind,
                                                             std::string_view identifier,
                                                             const BaseFolders& bases);

// The web view's profile folder: without `dataDirectory`, local data base + identifier;
// a relative `dataDirectory` goes under local data base + the window's label; an absolute
// one is used unchanged. Absent when the local data base is needed and unknown, which
// leaves the engine's own default.
std::optional<std::filesystem::path> profile_folder(const WindowDefinition& window,
                                                    std::string_view identifier,
                                                    const BaseFolders& bases);

}  // namespace velmo::definition
