/*
 * Parses four-part versions into number arrays and compares them from the first part on, so
 * 131.0.2903.40 is older than 131.0.2903.112 although it sorts later as text.
 */
#include "shell/win32/runtime_version.h"

#include <array>
#include <cstdint>
#include <optional>

namespace velmo::shell::win32 {
namespace {

using Version = std::array<std::uint32_t, 4>;

// "a.b.c.d", optionally followed by a space and a channel name.
std::optional<Version> parse(std::wstring_view text) {
  if (const auto space = text.find(L' '); space != std::wstring_view::npos) {
    text = text.substr(0, space);
  }
  Version version{};
  std::size_t part = 0;
  bool digits = false;
  for (const wchar_t c : text) {
    if (c == L'.') {
      // Rejects an empty part, as in "1..2", and a fourth dot, before `part` could index past the
      // array.
      if (!digits || ++part == version.size()) return std::nullopt;
      digits = false;
    } else if (c >= L'0' && c <= L'9') {
      // Stops before the next step could wrap: the limit is 429496728, and 429496728 * 10 + 9 =
      // 4294967289 still fits.
      if (version[part] > (UINT32_MAX - 9) / 10) return std::nullopt;
      version[part] = version[part] * 10 + static_cast<std::uint32_t>(c - L'0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits || part != version.size() - 1) return std::nullopt;
  return version;
}

}  // namespace

bool runtime_older_than(std::wstring_view available, std::wstring_view minimum) {
  const auto have = parse(available);
  const auto need = parse(minimum);
  return !have || !need || *have < *need;
}

}  // namespace velmo::shell::win32
