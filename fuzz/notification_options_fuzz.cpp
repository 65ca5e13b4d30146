// The "notify" arguments reader on any text, both as the page's text and as the bridge
// hands it over (read once, repeated key noted).
#include "fuzz/fuzz_input.h"
#include "notify/notification_options.h"
#include "support/json/read_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmo::fuzz::as_text(data, size);
  (void)velmo::notify::read_notification_options(text);
  if (auto read = velmo::json::read_json(text, {.max_depth = 128})) {
    (void)velmo::notify::read_notification_options(std::move(read->value), read->duplicate_key);
  }
  return 0;
}
