// Monitors and window operations on real windows under Wine's X11 driver, on the test
// session's private Xvfb display (one screen).
#include "shell/win32/window_operations.h"

#include <gtest/gtest.h>

#include "shell/win32/monitors.h"
#include "test_windows.h"

namespace velmo::shell::win32 {
namespace {

// Compares all four edges, with right and bottom computed as position plus size. Equal edges count
// as inside, so a work area that fills its whole monitor passes.
bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
         inner.position.x + inner.size.width <= outer.position.x + outer.size.width &&
         inner.position.y + inner.size.height <= outer.position.y + outer.size.height;
}

TEST(Monitors, EnumerateWithASaneWorkAreaAndScale) {
  const auto monitors = all_monitors();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(monitors.empty());
  for (const DisplayMonitor& monitor : monitors) {
    EXPECT_GT(monitor.area.size.width, 0);
    EXPECT_GT(monitor.area.size.height, 0);
    EXPECT_GT(monitor.work_area.size.width, 0);
    EXPECT_GT(monitor.work_area.size.height, 0);
    EXPECT_TRUE(inside(monitor.work_area, monitor.area));
    // A scale is DPI over 96, so these bounds admit 96 to 480 DPI.
    EXPECT_GE(monitor.scale_factor, 1.0);
    EXPECT_LE(monitor.scale_factor, 5.0);
  }
  const auto primary = primary_monitor();
  // Fatal, because the rest of the test dereferences primary.
  ASSERT_TRUE(primary.has_value());
  EXPECT_TRUE(primary->primary);
  // The primary monitor holds the screen's origin and is as large as the screen metrics say.
  EXPECT_EQ(primary->area,
            (PixelRect{{0, 0}, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}}));
  // Under Wine the display's own DPI: 96, a scale of 1.
  EXPECT_DOUBLE_EQ(primary->scale_factor, 1.0);

  const PixelPoint middle{primary->area.size.width / 2, primary->area.size.height / 2};
  // The right and bottom edges are exclusive, so the last pixel is one less than the size: (1023,
  // 767) on a 1024 x 768 screen.
  const PixelPoint corner{primary->area.size.width - 1, primary->area.size.height - 1};
  // The last two points lie far off the screen and expect no monitor at all, so monitor_at must
  // not fall back to the nearest one. They count as off the primary monitor's area by 50000
  // pixels, well past its edges.
  const std::pair<PixelPoint, bool> points[] = {
      {{0, 0}, true},
      {middle, true},
      {corner, true},
      {{-50000, -50000}, false},
      {{primary->area.size.width + 50000, 0}, false},
  };
  for (const auto& [point, on_primary] : points) {
    const auto found = monitor_at(point);
    EXPECT_EQ(found.has_value(), on_primary) << point.x << ", " << point.y;
    // Points off the screen have nothing to dereference; the expectation above has already judged
    // them.
    if (found) {
      EXPECT_EQ(found->area, primary->area);
    }
  }
}

// Looks the monitor up from a window handle and expects the same answers as the lookups that need
// no window. With a single screen, the window's monitor can only be the primary one.
TEST(Monitors, AWindowKnowsItsMonitorAndScale) {
  const auto window = open_test_window("DisplayMonitor");
  ASSERT_TRUE(window);
  settle();
  const auto monitor = monitor_of(window->handle());
  ASSERT_TRUE(monitor.has_value());
  EXPECT_EQ(monitor->area, primary_monitor()->area);
  EXPECT_DOUBLE_EQ(window_scale(window->handle()), monitor->scale_factor);
  // Without a window, the system's DPI.
  EXPECT_DOUBLE_EQ(window_scale(nullptr), GetDpiForSystem() / 96.0);
  // The two coordinates differ, so swapping x and y would show.
  ASSERT_TRUE(SetCursorPos(100, 120));
  settle();
  EXPECT_EQ(cursor_position(), (PixelPoint{100, 120}));
}

// Reads the client area (inner) and the whole frame (outer) of one window, then moves the window
// and checks that both follow. The title has characters outside ASCII, so its way to the window
// and back must preserve them.
TEST(WindowOperations, SizesAndPositionsInPhysicalPixels) {
  const auto window = open_test_window("Größe — Size");
  ASSERT_TRUE(window);
  settle();
  const HWND handle = window->handle();
  EXPECT_EQ(window_title(handle), "Größe — Size");
  // 640 x 400 logical pixels at a scale of 1.
  EXPECT_EQ(inner_size(handle), (PixelSize{640, 400}));
  // Both rectangles are taken before the move, because the last check compares the distance
  // between them with the one afterwards.
  const PixelRect inner{inner_position(handle), inner_size(handle)};
  const PixelRect outer{outer_position(handle), outer_size(handle)};
  EXPECT_TRUE(inside(inner, outer));
  EXPECT_GT(outer.size.height, inner.size.height);  // the title bar
  // SWP_NOSIZE makes the call ignore the two zero sizes, and SWP_NOZORDER the null window to
  // insert after. Only the position changes.
  ASSERT_TRUE(SetWindowPos(handle, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  settle();
  EXPECT_EQ(outer_position(handle), (PixelPoint{30, 40}));
  // The left border keeps its width when the window moves. If the client area began 4 pixels right
  // of the frame, it must now begin at x = 34.
  EXPECT_EQ(inner_position(handle).x - 30, inner.position.x - outer.position.x);
}

// Takes one window through a chain of changes and reads its state after each. The first reading is
// the baseline: a plain resizable window with every frame button, in the foreground and not
// topmost.
TEST(WindowOperations, StateFollowsWhatHappensToTheWindow) {
  const auto window = open_test_window("State");
  ASSERT_TRUE(window);
  const HWND handle = window->handle();
  // Focus is asked for explicitly, since the baseline expects the window to be focused.
  SetForegroundWindow(handle);
  settle();
  const WindowState shown = window_state(handle);
  EXPECT_TRUE(shown.visible);
  EXPECT_TRUE(shown.enabled);
  EXPECT_TRUE(shown.decorated);
  EXPECT_TRUE(shown.resizable);
  EXPECT_TRUE(shown.maximizable);
  EXPECT_TRUE(shown.minimizable);
  EXPECT_TRUE(shown.closable);
  EXPECT_TRUE(shown.focused);
  EXPECT_FALSE(shown.always_on_top);
  // The normal frame size, kept from before the first step so that leaving full screen can be
  // compared with it.
  const PixelSize restored = outer_size(handle);

  // One change to the window and the condition its state must meet afterwards. The label is
  // printed on failure and also selects the extra checks in the loop.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool(const WindowState&)> holds;
  };
  // The order matters, as each step starts from what the one before left. Both toggles appear in
  // pairs, the second call undoing the first, so full screen is entered from the normal size and
  // left back to it. Topmost, disabled and hidden are not undone, so they come last.
  const Step steps[] = {
      {"maximized", [&] { toggle_maximize(handle); },
       [](const WindowState& f) { return f.maximized && !f.minimized; }},
      {"restored", [&] { toggle_maximize(handle); },
       [](const WindowState& f) { return !f.maximized; }},
      {"minimized", [&] { ShowWindow(handle, SW_MINIMIZE); },
       [](const WindowState& f) { return f.minimized; }},
      {"shown again", [&] { ShowWindow(handle, SW_RESTORE); },
       [](const WindowState& f) { return !f.minimized && f.visible; }},
      {"full screen", [&] { toggle_fullscreen(handle); },
       // It keeps what its frame lets it do.
       [](const WindowState& f) { return f.fullscreen && f.decorated && f.resizable; }},
      {"framed again", [&] { toggle_fullscreen(handle); },
       [](const WindowState& f) { return !f.fullscreen && f.decorated; }},
      {"on top", [&] { SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       [](const WindowState& f) { return f.always_on_top; }},
      {"disabled", [&] { EnableWindow(handle, FALSE); },
       [](const WindowState& f) { return !f.enabled; }},
      {"hidden", [&] { ShowWindow(handle, SW_HIDE); },
       [](const WindowState& f) { return !f.visible; }},
  };
  for (const Step& step : steps) {
    step.act();
    settle();
    EXPECT_TRUE(step.holds(window_state(handle))) << step.what;
    // Compared as a string_view because == on two char pointers would compare addresses. The text
    // must match the row's label: after renaming only the row, this check would no longer run.
    if (std::string_view(step.what) == "full screen") {
      // Full screen covers the monitor's whole area, not just its work area.
      const auto monitor = monitor_of(handle);
      ASSERT_TRUE(monitor.has_value());
      EXPECT_EQ((PixelRect{outer_position(handle), outer_size(handle)}), monitor->area);
    }
    if (std::string_view(step.what) == "framed again") {
      EXPECT_EQ(outer_size(handle), restored);
    }
  }
}

// A window that cannot be resized cannot be maximized either, though it can still be minimized.
// The toggle must leave both its state and its outer size alone.
TEST(WindowOperations, AFixedSizeWindowStaysAsItIs) {
  const auto window = open_test_window("Fixed", /*resizable=*/false);
  ASSERT_TRUE(window);
  settle();
  const HWND handle = window->handle();
  const WindowState flags = window_state(handle);
  EXPECT_FALSE(flags.resizable);
  EXPECT_FALSE(flags.maximizable);
  EXPECT_TRUE(flags.minimizable);
  const PixelSize before = outer_size(handle);
  toggle_maximize(handle);
  settle();
  EXPECT_FALSE(window_state(handle).maximized);
  EXPECT_EQ(outer_size(handle), before);
}

// Writes the user's registry value for the apps' theme and reads it back through system_theme(): 0
// is dark, 1 is light, and a missing value counts as light.
TEST(WindowOperations, ThemeIsTheUsersAppsTheme) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  // No value means deleting the entry. The result of the deletion is not checked. A failed
  // ASSERT_EQ returns from this lambda only, so the loop below would still compare the theme.
  const auto set = [&](std::optional<DWORD> light) {
    if (!light) {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
      return;
    }
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &*light,
                              sizeof(DWORD)),
              ERROR_SUCCESS);
  };
  // The row without a value comes last, so the test ends with the entry deleted.
  const std::pair<std::optional<DWORD>, Theme> cases[] = {
      {0, Theme::kDark}, {1, Theme::kLight}, {std::nullopt, Theme::kLight}};
  for (const auto& [light, theme] : cases) {
    set(light);
    EXPECT_EQ(system_theme(), theme) << (light ? std::to_string(*light) : "no value");
  }
}

}  // namespace
}  // namespace velmo::shell::win32
