#include "shell/policy/accelerator.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace velmo::shell {
namespace {

// The modifiers' text and the key: the key is the last part, "+" only when the text ends in
// "+" right after a separator or is "+" alone ("Ctrl++"). Absent for a text that ends in a
// separator ("Ctrl+") or has no key.
std::optional<std::pair<std::string_view, std::string_view>> split_key(std::string_view text) {
  if (text == "+") return std::pair{std::string_view(), text};
  if (text.ends_with("++")) {
    return std::pair{text.substr(0, text.size() - 2), text.substr(text.size() - 1)};
  }
  if (text.empty() || text.ends_with('+')) return std::nullopt;
  const auto plus = text.rfind('+');
  if (plus == std::string_view::npos) return std::pair{std::string_view(), text};
  return std::pair{text.substr(0, plus), text.substr(plus + 1)};
}

// The modifiers between separators; an empty one ("Ctrl++K", "+K") stays empty and is refused.
std::vector<std::string> modifier_parts(std::string_view text, bool any) {
  std::vector<std::string> parts;
  if (!any) return parts;
  for (std::size_t start = 0;;) {
    const auto plus = text.find('+', start);
    parts.emplace_back(text.substr(start, plus - start));
    if (plus == std::string_view::npos) return parts;
    start = plus + 1;
  }
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  const auto split = split_key(text);
  if (!split) return std::nullopt;
  const auto [modifiers, key] = *split;
  Accelerator accelerator{.key = std::string(key)};
  // Any text before the key ended in a separator: "+K" has one empty modifier.
  const bool any_modifier = key.size() < text.size();
  for (std::string part : modifier_parts(modifiers, any_modifier)) {
    std::ranges::transform(part, part.begin(), [](unsigned char c) { return std::tolower(c); });
    if (part == "cmdorctrl" || part == "commandorcontrol" || part == "ctrl" || part == "control" ||
        part == "cmd" || part == "command") {
      accelerator.control = true;
    } else if (part == "shift") {
      accelerator.shift = true;
    } else if (part == "alt" || part == "option") {
      accelerator.alt = true;
    } else if (part == "super" || part == "meta") {
      accelerator.super = true;
    } else {
      return std::nullopt;
    }
  }
  return accelerator;
}

}  // namespace velmo::shell
