// Text a page chose (a dialog's message, a file name, a host), as the shell's own bars and
// notices show it: nothing in it may reorder or hide the text around it, and it may not take
// more room than the shell gives it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::shell {

struct ShownTextLimits {
  // Lines kept; the last kept line ends with "…" when more followed. With one line, a line
  // break is shown as "_" like any other control character.
  std::size_t max_lines = 1;
  // Characters (code points) kept in all, line breaks included; a longer text is shortened
  // with "…" at its end, or in its middle (keeping a third of the room for its end, such as a
  // file name's extension).
  std::size_t max_characters = 200;
  enum class Cut { kEnd, kMiddle } cut = Cut::kEnd;
};

// Characters that reorder or hide text (bidi controls and isolates, zero-width marks, the
// byte-order mark, soft hyphens), control characters and invalid UTF-8 shown as "_"; a tab
// as a space; "\r\n", "\r", U+2028 and U+2029 as one line break ("\n"). A text within its
// limits that has none of these stays as it is.
std::string shown_text(std::string_view text, const ShownTextLimits& limits);

// How much of a page's script dialog is shown: its message, and a prompt's default text.
inline constexpr ShownTextLimits kDialogMessageLimits{.max_lines = 7, .max_characters = 1000};
inline constexpr ShownTextLimits kDialogDefaultLimits{.max_lines = 1, .max_characters = 1000};

}  // namespace velmo::shell
