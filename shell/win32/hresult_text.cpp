/*
 * Formats an HRESULT as 0x and eight upper-case hex digits, padded with zeros.
 */
#include "shell/win32/hresult_text.h"

#include <cstdio>

namespace velmo::shell::win32 {

std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

}  // namespace velmo::shell::win32
