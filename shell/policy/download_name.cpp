#include "shell/policy/download_name.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "shell/policy/shown_text.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kFallbackName = "download";
// Longest name most file systems take, in bytes; room is left for " (999)".
constexpr std::size_t kLongestName = 240;
// A longer tail after the last dot is no extension worth keeping over the stem.
constexpr std::size_t kLongestExtension = 16;

void trim_end(std::string& name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

// Where to cut `name` to at most `limit` bytes: back to the start of the UTF-8 sequence at
// `limit`, never inside one. A sequence has at most three continuation bytes; a longer run
// is not UTF-8, and a cut anywhere in it splits no character.
std::size_t utf8_cut(std::string_view name, std::size_t limit) {
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
  };
  for (std::size_t cut = limit; cut + 3 >= limit && cut > 0; --cut) {
    if (!continuation(cut)) return cut;
  }
  return limit;
}

}  // namespace

std::string shown_download_name(std::string_view name, std::size_t max_characters) {
  return shown_text(
      name,
      {.max_lines = 1, .max_characters = max_characters, .cut = ShownTextLimits::Cut::kMiddle});
}

std::string safe_download_name(std::string_view suggested) {
  // Only the last path element: a name may not choose the folder.
  if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name;
  for (char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    name += (byte < 0x20 || byte == 0x7f) ? '_' : c;
  }
  // A leading dot would hide the file; trailing dots and spaces trouble other systems.
  const auto first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string() : name.substr(first);
  trim_end(name);
  if (name.size() > kLongestName) {
    const auto dot = name.rfind('.');
    const std::string extension =
        dot != std::string::npos && name.size() - dot <= kLongestExtension ? name.substr(dot) : "";
    std::string stem = name.substr(0, utf8_cut(name, kLongestName - extension.size()));
    // The stem starts with neither a dot nor a space, so trimming leaves at least its first
    // character and the extension never becomes the whole (hidden) name.
    trim_end(stem);
    name = stem + extension;
  }
  if (name.empty()) return std::string(kFallbackName);
  return name;
}

std::string windows_file_name(std::string_view safe_name) {
  std::string name(safe_name);
  for (char& c : name) {
    if (std::string_view(R"(<>:"|?*)").find(c) != std::string_view::npos) c = '_';
  }
  std::string stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  const bool numbered_device = stem.size() == 4 &&
                               (stem.starts_with("COM") || stem.starts_with("LPT")) &&
                               stem[3] >= '0' && stem[3] <= '9';
  if (numbered_device || std::ranges::find(kDevices, stem) != std::end(kDevices)) name = "_" + name;
  return name;
}

std::string numbered_name(std::string_view name, unsigned n) {
  if (n == 0) return std::string(name);
  auto dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) dot = name.size();
  return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" +
         std::string(name.substr(dot));
}

std::optional<std::filesystem::path> free_download_path(
    const std::filesystem::path& folder, std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& taken, unsigned limit) {
  for (unsigned n = 0; n < limit; ++n) {
    // The name is UTF-8 on every system (a narrow path on Windows would be the code page's).
    const std::string numbered = numbered_name(name, n);
    auto candidate =
        folder / std::filesystem::path(std::u8string(numbered.begin(), numbered.end()));
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace velmo::shell
