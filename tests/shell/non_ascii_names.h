// File and folder names beyond ASCII, as a page writes them (UTF-8) and as the system hands
// them over (UTF-16 on Windows, as the known folders are; the bytes themselves on Linux).
#pragma once

#include <filesystem>

namespace velmo::shell {

struct NonAsciiName {
  const char* utf8;
  const wchar_t* wide;
};

inline constexpr NonAsciiName kNonAsciiNames[] = {
    {"J\u00f6rg", L"J\u00f6rg"},        // Latin with a diacritic
    {"\u0141ukasz", L"\u0141ukasz"},    // Polish
    {"\u5c71\u7530", L"\u5c71\u7530"},  // CJK
    {"\U0001F642 x", L"\U0001F642 x"},  // an emoji: a surrogate pair in UTF-16
};

inline std::filesystem::path native(const NonAsciiName& name) {
#ifdef _WIN32
  return name.wide;
#else
  return name.utf8;
#endif
}

}  // namespace velmo::shell
