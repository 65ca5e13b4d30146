#include "shell/win32/windows_version.h"

#include <windows.h>

namespace velmo::shell::win32 {

unsigned windows_major_version() {
  // RtlGetVersion has no import library in MinGW-w64; ntdll.dll is in every process.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto get_version = ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(
                                       GetProcAddress(ntdll, "RtlGetVersion")))
                                 : nullptr;
  if (get_version == nullptr) return 0;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (get_version(&version) != 0) return 0;
  return version.dwMajorVersion;
}

}  // namespace velmo::shell::win32
