// Accelerator texts as pages write them: an accepted text's key is one part (no "+" unless it
// is "+"), the text ends with it, and writing the result out again reads back the same
// accelerator, in any letter case of the modifiers; a refused text stays refused with a known
// modifier put before it.
#include <algorithm>
#include <cctype>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/policy/accelerator.h"

namespace {

using velmo::fuzz::require;
using velmo::shell::Accelerator;
using velmo::shell::parse_accelerator;

std::string written(const Accelerator& accelerator, bool upper) {
  std::string text;
  for (const auto& [held, name] : {std::pair{accelerator.control, "Ctrl+"},
                                   {accelerator.shift, "Shift+"},
                                   {accelerator.alt, "Alt+"},
                                   {accelerator.super, "Super+"}}) {
    if (held) text += name;
  }
  if (upper) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
  }
  return text + accelerator.key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmo::fuzz::as_text(data, size);
  const auto read = parse_accelerator(text);
  if (!read) {
    require(!parse_accelerator("Shift+" + std::string(text)),
            "a refused text is refused after a modifier too");
    return 0;
  }
  require(!read->key.empty(), "an accepted accelerator has a key");
  require(read->key == "+" || !read->key.contains('+'), "the key is one part");
  require(text.ends_with(read->key), "the key is the text's last part");
  for (const bool upper : {false, true}) {
    require(parse_accelerator(written(*read, upper)) == read,
            "the accelerator written out reads back the same");
  }
  return 0;
}
