/*
 * Walks the locale names in order of preference and keeps the first tag of each language that has
 * a dictionary.
 */
#include "shell/policy/spelling_languages.h"

#include <algorithm>
#include <string_view>

namespace velmo::shell {
namespace {

// "de_AT.UTF-8@euro" -> "de_AT"
std::string_view tag_of(std::string_view name) { return name.substr(0, name.find_first_of(".@")); }

// Without '_' the whole tag is the language.
std::string_view language_of(std::string_view tag) { return tag.substr(0, tag.find('_')); }

}  // namespace

std::vector<std::string> spelling_languages(
    std::span<const std::string> locale_names,
    const std::function<bool(const std::string& tag)>& has_dictionary) {
  std::vector<std::string> chosen;
  std::vector<std::string> asked;
  for (const auto& name : locale_names) {
    const std::string tag(tag_of(name));
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    const auto language = language_of(tag);
    const bool covered = std::ranges::any_of(
        chosen, [&](const std::string& other) { return language_of(other) == language; });
    // Once "de_AT" is chosen, "de_DE" and "de" are skipped; had it no dictionary, they would still
    // be tried. Repeated tags are asked about once.
    if (covered || std::ranges::find(asked, tag) != asked.end()) continue;
    asked.push_back(tag);
    if (has_dictionary(tag)) chosen.push_back(tag);
  }
  return chosen;
}

}  // namespace velmo::shell
