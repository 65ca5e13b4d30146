// UTF-8 (the code's own text) to and from UTF-16 (Windows's).
#pragma once

#include <string>
#include <string_view>

namespace velmo::shell::win32 {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

}  // namespace velmo::shell::win32
