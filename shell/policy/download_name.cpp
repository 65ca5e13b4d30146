#include "shell/policy/download_name.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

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

// The code points of `text`, with every byte of invalid UTF-8 as U+FFFD.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                               : (lead >> 3) == 0x1E                ? 4
                                                                    : 0;
    char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F
                                                                                  : lead & 0x07;
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are invalid too.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && point >= kLeast[length] && point <= 0x10FFFF &&
            !(point >= 0xD800 && point <= 0xDFFF);
    points.push_back(valid ? point : U'\uFFFD');
    i += valid ? length : 1;
  }
  return points;
}

bool hides_or_reorders(char32_t point) {
  return point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0) || point == 0xAD ||
         point == 0x061C || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2060 && point <= 0x206F) ||
         point == 0xFEFF || point == 0xFFFD;
}

void append_utf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

std::string shown_download_name(std::string_view name, std::size_t max_characters) {
  std::vector<char32_t> points = code_points(name);
  for (char32_t& point : points) {
    if (hides_or_reorders(point)) point = U'_';
  }
  if (points.size() > max_characters && max_characters >= 2) {
    // The end keeps a third of the room: enough for the extension and the name's last word.
    const std::size_t tail = max_characters / 3;
    const std::size_t head = max_characters - 1 - tail;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(head),
                 points.end() - static_cast<std::ptrdiff_t>(tail));
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(head), U'\u2026');
  }
  std::string shown;
  for (char32_t point : points) append_utf8(shown, point);
  return shown;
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
