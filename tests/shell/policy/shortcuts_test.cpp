// The window's keyboard shortcuts and the zoom steps they move through.
#include "shell/policy/shortcuts.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string_view>

namespace velmo::shell {
namespace {

TEST(Shortcuts, KeysAndTheirCommands) {
  struct Case {
    // The modifiers follow the key in the order control, alt, shift.
    KeyPress press;
    ShortcutSettings settings;
    std::optional<WindowCommand> expected;
  };
  using enum WindowCommand;
  constexpr ShortcutSettings kNone{};
  constexpr ShortcutSettings kDevtools{.devtools = true};
  constexpr ShortcutSettings kZoom{.zoom_hotkeys = true};
  constexpr ShortcutSettings kBoth{.devtools = true, .zoom_hotkeys = true};
  // Modifiers must match exactly, so Ctrl+F5 is not F5 and Ctrl+Alt+Left is not Alt+Left. The
  // exception is Ctrl+Plus, which also works with Shift. Each setting opens only its own keys:
  // zoom hotkeys do not enable Ctrl+Shift+I, nor does devtools enable zoom.
  const Case cases[] = {
      {{Key::kF5}, kNone, kReload},
      {{Key::kR, true}, kNone, kReload},
      {{Key::kR}, kNone, std::nullopt},  // typing "r" is typing
      {{Key::kR, true, false, true}, kNone, std::nullopt},
      {{Key::kF5, true}, kNone, std::nullopt},
      {{Key::kLeft, false, true}, kNone, kBack},
      {{Key::kRight, false, true}, kNone, kForward},
      {{Key::kLeft}, kNone, std::nullopt},  // the caret's key
      {{Key::kLeft, true, true}, kNone, std::nullopt},
      {{Key::kPlus, true}, kZoom, kZoomIn},
      {{Key::kPlus, true, false, true}, kZoom, kZoomIn},  // plus is shifted on many layouts
      {{Key::kEqual, true}, kZoom, kZoomIn},
      {{Key::kMinus, true}, kZoom, kZoomOut},
      {{Key::kZero, true}, kBoth, kZoomReset},
      {{Key::kZero, true, true}, kZoom, std::nullopt},
      {{Key::kPlus}, kZoom, std::nullopt},
      // Without zoom hotkeys (the main window) the zoom keys stay with the page.
      {{Key::kPlus, true}, kNone, std::nullopt},
      {{Key::kPlus, true, false, true}, kDevtools, std::nullopt},
      {{Key::kEqual, true}, kNone, std::nullopt},
      {{Key::kMinus, true}, kDevtools, std::nullopt},
      {{Key::kZero, true}, kNone, std::nullopt},
      {{Key::kF, true}, kNone, kFind},
      {{Key::kP, true}, kNone, kPrint},
      {{Key::kP, true, false, true}, kNone, std::nullopt},
      {{Key::kI, true, false, true}, kDevtools, kDevTools},
      {{Key::kI, true, false, true}, kNone, std::nullopt},
      {{Key::kI, true, false, true}, kZoom, std::nullopt},
      {{Key::kI, true}, kBoth, std::nullopt},
      {{Key::kOther, true}, kBoth, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortcut_command(c.press, c.settings), c.expected)
        << static_cast<int>(c.press.key) << " ctrl " << c.press.control << " alt " << c.press.alt
        << " shift " << c.press.shift << " devtools " << c.settings.devtools << " zoom "
        << c.settings.zoom_hotkeys;
  }
}

TEST(Shortcuts, ZoomStepsStopAtTheEndsAndResetToOne) {
  struct Case {
    double level;
    WindowCommand command;
    double expected;
  };
  using enum WindowCommand;
  // A level between two steps moves to the nearest step in the direction asked for: 1.17 goes up
  // to 1.25 or down to 1.1. At the ends, 3.0 and 0.3 stay where they are. A level outside the
  // range comes back to the nearer end, 9.0 to 3.0 and 0.1 to 0.3. The reset ignores the level.
  const Case cases[] = {
      {1.0, kZoomIn, 1.1},    {1.1, kZoomIn, 1.25},  {1.0, kZoomOut, 0.9},
      {0.9, kZoomOut, 0.8},   {3.0, kZoomIn, 3.0},   {0.3, kZoomOut, 0.3},
      {1.17, kZoomIn, 1.25},  {1.17, kZoomOut, 1.1}, {1.1000001, kZoomIn, 1.25},
      {2.5, kZoomReset, 1.0}, {9.0, kZoomOut, 3.0},  {0.1, kZoomIn, 0.3},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zoom_step(c.level, c.command), c.expected) << c.level;
  }
}

TEST(Shortcuts, TableNamesEveryCommandOnce) {
  std::set<std::string_view> keys;
  // insert() reports false in second for a text already present, which makes a repeated row fail
  // by name. The set holds views and not copies, so the rows' text must outlive the loop.
  for (const auto& row : shortcut_table()) EXPECT_TRUE(keys.insert(row.keys).second) << row.keys;
  // One row for each of the nine commands expected in the key test above; a new command with its
  // own row changes this number.
  EXPECT_EQ(keys.size(), 9U);
}

}  // namespace
}  // namespace velmo::shell
