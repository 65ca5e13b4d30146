// The window's column on Windows: its bars from the top, in the order given, and the page in
// what is left. Each bar places itself across the area it is handed and says the height it
// took (0 while hidden), so the next one starts below it. The GTK backend keeps the same column
// in a box with named slots (its window_layout).
#pragma once

#include <windows.h>

namespace velmo::shell::win32 {

// Places `bars` (each with `LONG place(const RECT&)`) from the top of `area`; returns the page's
// part, empty rather than upside down when the bars take more than the area's height.
template <class... Bars>
RECT lay_out_window(RECT area, Bars&... bars) {
  ((area.top += bars.place(area)), ...);
  if (area.top > area.bottom) area.top = area.bottom;
  return area;
}

}  // namespace velmo::shell::win32
