// The keyboard shortcuts of an application window, and the zoom steps they move through.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace velmo::shell {

// The keys that take part in a shortcut; each platform maps its key codes onto these (both
// the main keyboard's and the keypad's plus, minus and zero).
enum class Key { kF5, kR, kLeft, kRight, kPlus, kEqual, kMinus, kZero, kF, kP, kI, kOther };

struct KeyPress {
  Key key = Key::kOther;
  bool control = false;
  bool alt = false;
  bool shift = false;
};

enum class WindowCommand {
  kReload,
  kBack,
  kForward,
  kZoomIn,
  kZoomOut,
  kZoomReset,
  kFind,
  kPrint,
  kDevTools,
};

// Which of the optional shortcuts a window offers, as its definition says.
struct ShortcutSettings {
  bool devtools = false;      // Ctrl+Shift+I
  bool zoom_hotkeys = false;  // Ctrl+plus, Ctrl+minus, Ctrl+0
};

// The command a key press stands for, if any. Zoom keys ignore Shift, because plus needs it
// on many layouts; the others ask for their modifiers exactly. The developer tools and the
// zoom keys only when `settings` enable them; otherwise those keys stay with the page.
std::optional<WindowCommand> shortcut_command(KeyPress press, ShortcutSettings settings);

struct ShortcutRow {
  std::string_view keys;
  std::string_view action;
};
// What each shortcut does, for the documentation and the about text.
std::span<const ShortcutRow> shortcut_table();

// The page zoom after one step in or out from `level` (1.0 is 100 %), along fixed steps from
// 30 % to 300 %; a level between steps moves to the next step in that direction.
double zoom_step(double level, WindowCommand direction);

}  // namespace velmo::shell
