#include "shell/policy/accelerator.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace velmo::shell {
namespace {

// Split at "+", where a "+" right after a separator is the key itself ("Ctrl++").
std::vector<std::string> accelerator_parts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t plus = text.find('+', 1); plus != std::string_view::npos;
       plus = text.find('+', plus + 2)) {
    parts.emplace_back(text.substr(start, plus - start));
    start = plus + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace

std::optional<Accelerator> parse_accelerator(std::string_view text) {
  std::vector<std::string> parts = accelerator_parts(text);
  Accelerator accelerator{.key = parts.back()};
  if (accelerator.key.empty()) return std::nullopt;
  parts.pop_back();
  for (std::string part : parts) {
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
