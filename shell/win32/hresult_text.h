// HRESULTs as logs and messages show them: 0x8007000E.
#pragma once

#include <windows.h>

#include <string>

namespace velmo::shell::win32 {

std::string hresult_text(HRESULT result);

}  // namespace velmo::shell::win32
