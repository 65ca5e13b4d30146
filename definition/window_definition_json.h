// Reads a WindowDefinition from a JSON object, as the window-creation commands receive it.
#pragma once

#include <array>
#include <expected>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "definition/window_definition.h"

namespace velmo::definition {

using Json = nlohmann::json;

// One setting's configuration key, its accepted alternative spellings, and how its JSON
// value is stored into a definition (the error text says what the value should have been).
struct WindowSetting {
  std::string_view key;
  std::array<std::string_view, 2> aliases;  // empty entries are unused
  std::expected<void, std::string> (*read)(const Json& value, WindowDefinition& definition);
};

// All 61 settings in their declared order.
std::span<const WindowSetting> window_settings();

// Keys missing from `object` keep their defaults. Refused, with an error naming the key:
// an unknown key, a value of the wrong type or form, and a setting given under two spellings.
std::expected<WindowDefinition, std::string> window_definition_from_json(const Json& object);

}  // namespace velmo::definition
