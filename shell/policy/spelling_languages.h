// Which spell-checking dictionaries follow from the user's locale.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace velmo::shell {

// `locale_names` are the user's languages in order of preference, as the C library's locale
// names ("de_AT.UTF-8", "de_AT", "de", "C"); `has_dictionary` says whether a dictionary is
// installed for a tag ("de_AT"). The answer has one tag per language, the most specific with
// a dictionary, in the same order; encodings and modifiers are dropped, "C" and "POSIX" are
// no language.
std::vector<std::string> spelling_languages(
    std::span<const std::string> locale_names,
    const std::function<bool(const std::string& tag)>& has_dictionary);

}  // namespace velmo::shell
