// Paths as the text pages and log lines carry them: UTF-8, whatever the host's own path form
// (bytes on Linux, UTF-16 on Windows). On Windows the narrow std::filesystem conversions are
// not UTF-8 both ways (path(std::string) reads the C library's multibyte encoding) and throw
// on what they cannot convert, so text crosses to and from paths only through these two.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmo::support {

// Fails for a path that is no Unicode text: bytes that are not UTF-8 (Linux), an unpaired
// surrogate (Windows).
std::expected<std::string, std::string> utf8_text(const std::filesystem::path& path);

// Fails for text that is not UTF-8, and for text holding a NUL: the host's calls end a path at
// the first NUL, so "folder/..\0x" would name something else there than here.
std::expected<std::filesystem::path, std::string> path_from_utf8(std::string_view text);

}  // namespace velmo::support
