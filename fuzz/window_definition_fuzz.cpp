// The window definition reader on any JSON text.
#include "definition/window_definition_json.h"
#include "fuzz/fuzz_input.h"
#include "support/json/read_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = velmo::json::read_json(velmo::fuzz::as_text(data, size));
  if (!read) return 0;
  (void)velmo::definition::window_definition_from_json(read->value);
  return 0;
}
