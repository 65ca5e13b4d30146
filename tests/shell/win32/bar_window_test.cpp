/*
 * Checks the font that bar controls get: the system's message font, scaled to the DPI of the bar's
 * window. It builds a parent, a bar and a button, reads the font back from the button and works
 * out the expected height from the system metrics. It then checks that bar_font returns the same
 * handle and that a refresh without a change of DPI keeps it.
 */
#include "shell/win32/bar_window.h"

#include <gtest/gtest.h>

#include "shell/win32/handles.h"

namespace velmo::shell::win32 {
namespace {

LRESULT CALLBACK plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(BarWindow, ControlsUseTheMessageFontOfTheWindowsDpi) {
  register_bar_class(L"VelmoBarTestParent", &plain, COLOR_WINDOW);
  register_bar_class(L"VelmoBarTest", &plain, COLOR_INFOBK);
  const UniqueWindow parent(CreateWindowExW(0, L"VelmoBarTestParent", L"bar test",
                                            WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                                            GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(parent);
  const UniqueWindow bar(create_bar(L"VelmoBarTest", parent.get()));
  ASSERT_TRUE(bar);
  const HWND button = bar_control(bar.get(), L"BUTTON", L"&Reload", BS_PUSHBUTTON, 1);
  ASSERT_NE(button, nullptr);

  const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  // The stock GUI font is made for 96 DPI and never scales.
  EXPECT_NE(font, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  LOGFONTW shown{};
  // GetObjectW returns the number of bytes it wrote, so a full LOGFONTW proves the handle is a
  // font.
  ASSERT_EQ(GetObjectW(font, sizeof shown, &shown), static_cast<int>(sizeof shown));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The metrics are given for the system DPI. A height of -12 at 96 DPI becomes -18 for a window
  // at 144.
  EXPECT_EQ(shown.lfHeight, MulDiv(metrics.lfMessageFont.lfHeight,
                                   static_cast<int>(GetDpiForWindow(bar.get())), system_dpi));
  EXPECT_STREQ(shown.lfFaceName, metrics.lfMessageFont.lfFaceName);
  // One font per DPI, shared by the bars; a refresh at the same DPI keeps it.
  EXPECT_EQ(bar_font(bar.get()), font);
  refresh_bar_font(bar.get());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), font);
}

}  // namespace
}  // namespace velmo::shell::win32
