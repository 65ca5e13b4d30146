#include "shell/download_name.h"

namespace velmo::shell {
namespace {

constexpr std::string_view kFallbackName = "download";
// Longest name most file systems take, in bytes; room is left for " (999)".
constexpr std::size_t kLongestName = 240;

}  // namespace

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
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.size() > kLongestName) {
    const auto dot = name.rfind('.');
    const std::string extension =
        dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    // Cut at the start of a UTF-8 sequence, never inside one.
    auto cut = kLongestName - extension.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut) + extension;
  }
  if (name.empty()) return std::string(kFallbackName);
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
    auto candidate = folder / numbered_name(name, n);
    if (!taken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace velmo::shell
