// UTF-8 (the code's own text) to and from UTF-16 (Windows's), and the strings a COM call
// hands over.
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell::win32 {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);
// Takes over a string a COM call allocated for the caller (an LPWSTR out-parameter), frees it,
// and returns its text; empty for none.
std::wstring take(wchar_t* text);

}  // namespace velmo::shell::win32
