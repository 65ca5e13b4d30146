// Freedesktop notification servers may read a subset of markup in a notification's body;
// escaping & < > makes them show the page's text literally.
#pragma once

#include <string>
#include <string_view>

namespace velmo::notify {

std::string escape_body_markup(std::string_view text);

}  // namespace velmo::notify
