// Reading JSON text from a page: one pass that bounds the nesting depth and notes the first key
// that an object holds twice (the usual reading silently keeps one of the values).
#pragma once

#include <cstddef>
#include <expected>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::json {

struct ReadLimits {
  // Arrays and objects open at once; the outermost one counts as 1.
  std::size_t max_depth = std::numeric_limits<std::size_t>::max();
};

struct ReadJson {
  nlohmann::json value;
  // The first key met a second time in the same object; the value keeps the last one.
  std::optional<std::string> duplicate_key;
};

enum class ReadFailure { kMalformed, kTooDeep };

struct ReadError {
  ReadFailure failure;
  std::string description;  // "malformed JSON" or "nested deeper than <n> levels"
};

// Reads one JSON value spanning the whole text. The work and the memory grow with the text's
// length, never with its depth, and stop at the first level beyond `limits.max_depth`.
std::expected<ReadJson, ReadError> read_json(std::string_view text, ReadLimits limits = {});

}  // namespace velmo::json
