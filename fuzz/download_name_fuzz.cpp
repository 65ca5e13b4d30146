// Download names on any suggested name: every rule the header promises for the safe name, and
// the numbered names and the free path built from it.
#include <filesystem>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/policy/download_name.h"

namespace {

using velmo::fuzz::require;

constexpr std::size_t kLongestName = 240;
constexpr std::size_t kLongestExtension = 16;

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, up to U+10FFFF).
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
      code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      code = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      code = byte & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

void check_safe_name(std::string_view suggested, const std::string& safe) {
  require(!safe.empty(), "never empty");
  require(safe.find_first_of("/\\") == std::string::npos, "no folders");
  for (const char c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    require(byte >= 0x20 && byte != 0x7f, "no control characters");
  }
  require(safe.front() != '.', "no leading dot");
  require(safe.back() != '.' && safe.back() != ' ', "no trailing dot or space");
  require(safe.size() <= kLongestName, "at most 240 bytes");
  require(velmo::shell::safe_download_name(safe) == safe, "a safe name stays as it is");

  // The name's last path element, control characters made visible, dots and spaces trimmed
  // at both ends: the name as it is when it fits.
  const auto slash = suggested.find_last_of("/\\");
  const std::string_view element =
      slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  std::string name;
  for (const char c : element) {
    const auto byte = static_cast<unsigned char>(c);
    name += byte < 0x20 || byte == 0x7f ? '_' : c;
  }
  name.erase(0, std::min(name.size(), name.find_first_not_of(". ")));
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (valid_utf8(element)) require(valid_utf8(safe), "UTF-8 stays whole");
  if (name.empty()) {
    require(safe == "download", "\"download\" when nothing is left");
  } else if (name.size() <= kLongestName) {
    require(safe == name, "a name that fits is kept");
  } else {
    const auto dot = name.rfind('.');
    const std::string extension =
        dot != std::string::npos && name.size() - dot <= kLongestExtension ? name.substr(dot) : "";
    require(safe.ends_with(extension) && safe.size() > extension.size(),
            "a shortened name keeps its short extension after a stem");
    const std::string stem = safe.substr(0, safe.size() - extension.size());
    require(name.starts_with(stem), "a shortened name is the name's start and its extension");
    // The cut steps back over at most three bytes of a UTF-8 character, then over trailing
    // dots and spaces; nothing else is dropped.
    const std::size_t limit = kLongestName - extension.size();
    require(name.find_first_not_of(". ", stem.size()) + 3 >= limit,
            "shortening drops no more than it must");
  }
}

void check_numbered(const std::string& safe, unsigned n) {
  const std::string numbered = velmo::shell::numbered_name(safe, n);
  require(numbered.front() != '.', "a numbered name is not hidden");
  require(numbered.size() <= kLongestName + 6 + (n > 999 ? 10 : 0), "room for the number");
  if (n == 0) {
    require(numbered == safe, "number 0 is the name itself");
    return;
  }
  // The number goes before the extension, the part from the last dot.
  const std::string mark = " (" + std::to_string(n) + ")";
  const std::size_t dot = std::min(safe.rfind('.'), safe.size());
  require(numbered.size() == safe.size() + mark.size() &&
              numbered.compare(0, dot, safe, 0, dot) == 0 &&
              numbered.compare(dot, mark.size(), mark) == 0 &&
              numbered.compare(dot + mark.size(), std::string::npos, safe, dot) == 0,
          "the number goes before the extension and nothing else changes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: how many names are taken in the folder.
  const unsigned taken_count = data[0] % 8;
  const std::string_view suggested = velmo::fuzz::as_text(data + 1, size - 1);
  const std::string safe = velmo::shell::safe_download_name(suggested);
  check_safe_name(suggested, safe);
  for (const unsigned n : {0U, 1U, 7U, 999U}) check_numbered(safe, n);

  const std::filesystem::path folder = "/downloads";
  const auto taken = [&](const std::filesystem::path& path) {
    require(path.parent_path() == folder, "the free path is in the folder");
    for (unsigned n = 0; n < taken_count; ++n) {
      if (path.filename() == velmo::shell::numbered_name(safe, n)) return true;
    }
    return false;
  };
  const auto free = velmo::shell::free_download_path(folder, safe, taken, 5);
  if (taken_count >= 5) {
    require(!free, "nothing when the first names are all taken");
  } else {
    require(free && free->filename() == velmo::shell::numbered_name(safe, taken_count),
            "the first name not taken");
  }
  return 0;
}
