/*
 * Looks up the process-wide DPI setting in user32 at run time and requests per-monitor version 2.
 * Each way of failing becomes a logged warning and false, so the caller can carry on.
 */
#include "shell/win32/dpi_awareness.h"

#include <windows.h>

#include <string>

#include "support/log/log.h"

namespace velmo::shell::win32 {

bool use_per_monitor_dpi() {
  // Looked up rather than imported: the function exists from Windows 10 1703 on only.
  using SetAwareness = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto set_awareness = user32 == nullptr
                                 ? nullptr
                                 : reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
                                       GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (set_awareness == nullptr) {
    log::warning("per-monitor DPI awareness is not available on this system");
    return false;
  }
  // Windows accepts this only while the awareness is still unset, so the call belongs before the
  // first window is created.
  if (!set_awareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
    log::warning("per-monitor DPI awareness refused (error " + std::to_string(GetLastError()) +
                 ")");
    return false;
  }
  return true;
}

}  // namespace velmo::shell::win32
