/*
 * Describes the monitors and the window scale to the rest of the shell. The lookups by window, by
 * point and by enumeration all pass through describe, which gathers a monitor's areas, model and
 * DPI and gives nothing for a null or unreadable handle. Scale factors are DPI divided by 96, so
 * 144 DPI is 1.5.
 */
#include "shell/win32/monitors.h"

#include "shell/win32/wide_text.h"

namespace velmo::shell::win32 {
namespace {

// The DPI a monitor was set to. GetDpiForMonitor lives in shcore (Windows 8.1 on), so it is
// looked up; without it, the system's DPI applies to every monitor.
UINT monitor_dpi(HMONITOR monitor) {
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // Looked up once, at the first call; the library is left loaded, since the pointer into it is
  // kept.
  static const GetDpi get_dpi = [] {
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore == nullptr ? nullptr
                             : reinterpret_cast<GetDpi>(reinterpret_cast<void*>(
                                   GetProcAddress(shcore, "GetDpiForMonitor")));
  }();
  UINT x = 0;
  UINT y = 0;
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  // The horizontal DPI serves for both directions; for the effective DPI Windows reports the two
  // as equal.
  if (get_dpi != nullptr && SUCCEEDED(get_dpi(monitor, kEffectiveDpi, &x, &y)) && x != 0) return x;
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

std::optional<std::string> model_of(const wchar_t* device) {
  DISPLAY_DEVICEW display{};
  display.cb = sizeof(display);
  // Device 0 of a display adapter's name is the monitor attached to it.
  if (!EnumDisplayDevicesW(device, 0, &display, 0) || display.DeviceString[0] == L'\0') {
    return std::nullopt;
  }
  return to_utf8(display.DeviceString);
}

std::optional<DisplayMonitor> describe(HMONITOR handle) {
  if (handle == nullptr) return std::nullopt;
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(handle, &info)) return std::nullopt;
  return DisplayMonitor{
      .name = model_of(info.szDevice),
      .area = screen_area(info.rcMonitor),
      .work_area = screen_area(info.rcWork),
      .scale_factor = static_cast<double>(monitor_dpi(handle)) / USER_DEFAULT_SCREEN_DPI,
      .primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
  };
}

BOOL CALLBACK collect(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  // A monitor that cannot be described is left out, and TRUE keeps the enumeration going to the
  // next.
  if (auto monitor = describe(handle)) {
    reinterpret_cast<std::vector<DisplayMonitor>*>(list)->push_back(std::move(*monitor));
  }
  return TRUE;
}

}  // namespace

PixelRect screen_area(const RECT& rect) {
  // A RECT's right and bottom lie just outside it, so a monitor from 1920 to 3840 is 1920 wide
  // with no correction.
  return {.position = {rect.left, rect.top},
          .size = {rect.right - rect.left, rect.bottom - rect.top}};
}

std::vector<DisplayMonitor> all_monitors() {
  std::vector<DisplayMonitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, &collect, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

std::optional<DisplayMonitor> primary_monitor() {
  auto monitors = all_monitors();
  if (monitors.empty()) return std::nullopt;
  for (auto& monitor : monitors) {
    if (monitor.primary) return std::move(monitor);
  }
  // When none is marked as primary, the first one enumerated stands in.
  return std::move(monitors.front());
}

std::optional<DisplayMonitor> monitor_of(HWND window) {
  // MONITOR_DEFAULTTONULL yields null for a window that lies on no monitor, instead of the nearest
  // one, and describe turns that into no result.
  return describe(MonitorFromWindow(window, MONITOR_DEFAULTTONULL));
}

std::optional<DisplayMonitor> monitor_at(PixelPoint point) {
  const POINT where{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
  return describe(MonitorFromPoint(where, MONITOR_DEFAULTTONULL));
}

std::optional<PixelPoint> cursor_position() {
  POINT where{};
  if (!GetCursorPos(&where)) return std::nullopt;
  return PixelPoint{where.x, where.y};
}

double window_scale(HWND window) {
  UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  // Falls back from the window's DPI to the system's and then to 96, so the result is never 0 and
  // callers may divide by it.
  if (dpi == 0) dpi = GetDpiForSystem();
  return static_cast<double>(dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi) / USER_DEFAULT_SCREEN_DPI;
}

}  // namespace velmo::shell::win32
