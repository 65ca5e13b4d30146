/*
 * Turns the JSON reader's result into either the parsed value or an error text, testing for
 * malformed input before repeated keys.
 */
#include "notify/strict_json.h"

#include "support/json/read_json.h"

namespace velmo::notify {

std::expected<nlohmann::json, std::string> parse_json_rejecting_duplicates(std::string_view text) {
  auto read = json::read_json(text);
  if (!read) return std::unexpected("malformed JSON");
  if (read->duplicate_key) return std::unexpected("duplicate key `" + *read->duplicate_key + "`");
  return std::move(read->value);
}

}  // namespace velmo::notify
