// Which chromium build is installed, told without starting it: the engine choice is made once
// per installed engine version (shell/policy/engine_probe_record.h), and asking the browser
// its version would cost a start. Every update of Debian's package replaces the browser's
// executable, so the file's identity (inode, size, modification time) changes with the build.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace velmo::shell::chromium {

// The file whose identity stands for the build: Debian's launcher script (/usr/bin/chromium)
// starts /usr/lib/chromium/chromium; any other executable stands for itself.
std::filesystem::path build_file(const std::filesystem::path& executable);

// The identity as one printable word, for the engine-probe record; absent when the file
// cannot be inspected.
std::optional<std::string> installed_build(const std::filesystem::path& executable);

}  // namespace velmo::shell::chromium
