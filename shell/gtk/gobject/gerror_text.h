// GErrors as logs and messages show them: the error's own message.
#pragma once

#include <glib.h>

#include <string>
#include <string_view>

namespace velmo::shell::gtk {

// The message of `error`; `fallback` when there is no error (or it carries no message).
inline std::string gerror_text(const GError* error, std::string_view fallback = "unknown error") {
  return error && error->message ? std::string(error->message) : std::string(fallback);
}

}  // namespace velmo::shell::gtk
