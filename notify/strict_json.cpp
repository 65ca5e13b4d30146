#include "notify/strict_json.h"

#include <optional>
#include <set>
#include <vector>

namespace velmo::notify {

std::expected<nlohmann::json, std::string> parse_json_rejecting_duplicates(std::string_view text) {
  using nlohmann::json;
  // One key set per object being parsed; the callback sees the events in text order.
  std::vector<std::set<std::string>> open_objects;
  std::optional<std::string> duplicate;
  const json::parser_callback_t watch_keys = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open_objects.emplace_back();
        break;
      case json::parse_event_t::object_end:
        open_objects.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open_objects.back().insert(parsed.get<std::string>()).second && !duplicate) {
          duplicate = parsed.get<std::string>();
        }
        break;
      default:
        break;
    }
    return true;
  };
  json value = json::parse(text, watch_keys, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::unexpected("malformed JSON");
  if (duplicate) return std::unexpected("duplicate key `" + *duplicate + "`");
  return value;
}

}  // namespace velmo::notify
