// The process's DPI awareness, chosen at run time rather than in the manifest.
#pragma once

namespace velmo::shell::win32 {

// Per-monitor awareness (version 2): windows are drawn at each monitor's own scale and get
// WM_DPICHANGED when they move between monitors. Without it Windows stretches the window's
// bitmap above 100 % and it looks blurred. False where the system refuses (before Windows 10
// 1703, or when the awareness was set already); the process then keeps the system's default.
bool use_per_monitor_dpi();

}  // namespace velmo::shell::win32
