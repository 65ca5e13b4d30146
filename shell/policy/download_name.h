// Where a download is saved: the user's download folder, never over an existing file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

// The name a server or page suggested, made safe as one file name: no folders, no control
// characters, no leading dots, no trailing dots or spaces; "download" when nothing is left.
// A name longer than 240 bytes is shortened before its extension (the part from the last dot,
// kept when it is at most 16 bytes), never inside a UTF-8 character. A safe name stays as it is.
std::string safe_download_name(std::string_view suggested);

// A safe name as Windows also takes it: the characters it forbids in names (<>:"|?*, and a
// colon would write to a hidden stream of another file) as "_", and a device name (CON, NUL,
// COM1 and the like, with or without an extension) after a "_". A Windows-safe name stays.
std::string windows_file_name(std::string_view safe_name);

// A saved name as a notification or bar quotes it (shown_text.h, on one line): characters that
// reorder or hide text (bidi controls, zero-width marks), line breaks and invalid UTF-8 as "_",
// and a name longer than `max_characters` shortened in the middle with "…", keeping its end
// (the extension) in view.
inline constexpr std::size_t kShownNameCharacters = 40;
std::string shown_download_name(std::string_view name,
                                std::size_t max_characters = kShownNameCharacters);

// "<stem> (<n>)<extension>" for n >= 1, the name itself for n == 0. The extension is the
// part from the last dot ("report.pdf" -> "report (2).pdf"), except after a leading dot.
std::string numbered_name(std::string_view name, unsigned n);

// The first of the name, then its numbered forms, for which `taken` is false; nothing when
// all of the first `limit` are taken.
std::optional<std::filesystem::path> free_download_path(
    const std::filesystem::path& folder, std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& taken, unsigned limit = 1000);

}  // namespace velmo::shell
