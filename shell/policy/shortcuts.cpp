/*
 * Maps a key press to a window command and computes the zoom level that the zoom commands lead to.
 * Both are stateless: the caller passes in the settings and the current level and applies the
 * result. The table of descriptions is separate from the switch that decides, so a changed
 * shortcut needs an edit in both.
 */
#include "shell/policy/shortcuts.h"

#include <algorithm>
#include <array>
#include <ranges>

namespace velmo::shell {
namespace {

// Must stay in ascending order: zoom_step takes the first match from either end as the nearest
// step.
constexpr std::array kZoomLevels{0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Levels that differ by less than this are the same step (zoom levels are read back from
// the engine as floating-point numbers).
constexpr double kSameLevel = 0.001;

constexpr std::array kShortcuts{
    ShortcutRow{"F5, Ctrl+R", "reload the page"},
    ShortcutRow{"Alt+Left", "back"},
    ShortcutRow{"Alt+Right", "forward"},
    ShortcutRow{"Ctrl+plus (Ctrl+=)",
                "zoom in, kept until the application ends; when the window's definition enables "
                "zoom hotkeys"},
    ShortcutRow{"Ctrl+minus", "zoom out, when the window's definition enables zoom hotkeys"},
    ShortcutRow{"Ctrl+0", "zoom back to 100 %, when the window's definition enables zoom hotkeys"},
    ShortcutRow{"Ctrl+F", "find in page; Enter and Shift+Enter step through, Escape closes"},
    ShortcutRow{"Ctrl+P", "print the page"},
    ShortcutRow{"Ctrl+Shift+I", "developer tools, when the window's definition enables them"},
};

// Compares all three modifiers, so an extra one held down makes the press a different one:
// Ctrl+Shift+R is no reload.
bool only(const KeyPress& press, bool control, bool alt, bool shift) {
  return press.control == control && press.alt == alt && press.shift == shift;
}

}  // namespace

std::optional<WindowCommand> shortcut_command(KeyPress press, ShortcutSettings settings) {
  using enum WindowCommand;
  const bool control_only = only(press, true, false, false);
  // Shift is left out on purpose, while Alt must be up.
  const bool zoom_modifiers = settings.zoom_hotkeys && press.control && !press.alt;
  switch (press.key) {
    case Key::kF5:
      if (only(press, false, false, false)) return kReload;
      break;
    case Key::kR:
      if (control_only) return kReload;
      break;
    case Key::kLeft:
      if (only(press, false, true, false)) return kBack;
      break;
    case Key::kRight:
      if (only(press, false, true, false)) return kForward;
      break;
    case Key::kPlus:
    case Key::kEqual:
      if (zoom_modifiers) return kZoomIn;
      break;
    case Key::kMinus:
      if (zoom_modifiers) return kZoomOut;
      break;
    case Key::kZero:
      if (zoom_modifiers) return kZoomReset;
      break;
    case Key::kF:
      if (control_only) return kFind;
      break;
    case Key::kP:
      if (control_only) return kPrint;
      break;
    case Key::kI:
      if (settings.devtools && only(press, true, false, true)) return kDevTools;
      break;
    case Key::kOther:
      break;
  }
  // Reached by unknown keys, wrong modifiers and disabled shortcuts alike.
  return std::nullopt;
}

std::span<const ShortcutRow> shortcut_table() { return kShortcuts; }

double zoom_step(double level, WindowCommand direction) {
  if (direction == WindowCommand::kZoomReset) return 1.0;
  if (direction == WindowCommand::kZoomIn) {
    // A level read back as 1.0999 counts as 1.1 and moves on to 1.25; without the tolerance it
    // would stop at 1.1 and the key would seem dead.
    const auto next = std::ranges::find_if(
        kZoomLevels, [level](double step) { return step > level + kSameLevel; });
    // At or above the top step the answer is 3.0, even from a level beyond it.
    return next == kZoomLevels.end() ? kZoomLevels.back() : *next;
  }
  if (direction == WindowCommand::kZoomOut) {
    // Searched from the largest step down, so 1.2 goes to 1.1 and not to 0.3.
    const auto lower =
        std::ranges::find_if(kZoomLevels | std::views::reverse,
                             [level](double step) { return step < level - kSameLevel; });
    return lower == (kZoomLevels | std::views::reverse).end() ? kZoomLevels.front() : *lower;
  }
  // A command that is no zoom command leaves the level alone.
  return level;
}

}  // namespace velmo::shell
