// Folders that hold the user's session (cookies, storage, cache): readable by the user only.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace velmo::shell::gtk {

enum class ExistingFolder {
  kLeave,    // a folder named by the definition may be shared on purpose: only create it
  kTighten,  // a per-application folder of ours: take away other users' access
};

// Creates `folder` (and missing parents) with mode 0700 before the engine writes there. An
// existing folder is changed only under kTighten, and only when it is a real directory (not a
// symbolic link) owned by this user. The error says what could not be done.
std::expected<void, std::string> make_private_folder(const std::filesystem::path& folder,
                                                     ExistingFolder existing);

}  // namespace velmo::shell::gtk
