// A menu item's accelerator as pages write it ("CmdOrCtrl+Shift+K", "Alt+F4", "Ctrl++"), read
// once for both backends; each writes the result in its toolkit's own form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

struct Accelerator {
  bool control = false;  // also "CmdOrCtrl", "CommandOrControl", "Cmd", "Command"
  bool shift = false;
  bool alt = false;    // also "Option"
  bool super = false;  // also "Meta"
  std::string key;     // as written: "K", "F4", "+", "Space"

  bool operator==(const Accelerator&) const = default;
};

// Modifier names are read without regard to case; the key is the last part, one part only: it
// holds no "+" unless it is "+" itself ("Ctrl++" is Ctrl and plus). Absent for an unknown or
// empty modifier ("Ctrl++K", "+K"), a separator at the end ("Ctrl+") or no key.
std::optional<Accelerator> parse_accelerator(std::string_view text);

}  // namespace velmo::shell
