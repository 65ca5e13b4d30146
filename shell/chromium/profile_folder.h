// The browser's profile folder: the application's per-user local data folder holds one profile
// per engine, this engine's in "chromium". It holds the user's session (cookies, storage), so
// it is readable by the user only.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmo::shell::chromium {

// `app_folder` / "chromium".
std::filesystem::path chromium_profile_folder(const std::filesystem::path& app_folder);

// Creates `folder` (and missing parents) with mode 0700, or tightens an existing one to 0700
// when it is a real directory (not a link) of this user's. The error says what failed.
std::expected<void, std::string> make_profile_folder(const std::filesystem::path& folder);

}  // namespace velmo::shell::chromium
