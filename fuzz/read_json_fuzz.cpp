// The bounded JSON reader against the library's own parser: within the depth limit both accept
// the same texts and read the same value; a text the library reads with deeper nesting is
// refused as too deep. A raw NUL makes any text malformed (the library stops reading at one).
// The repeated key it reports is checked against a count of the keys the text holds.
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "support/json/read_json.h"

namespace {

using velmo::fuzz::require;
using Json = nlohmann::json;

// Counts the members the text writes, repeats included.
class KeyCounter : public nlohmann::json_sax<Json> {
 public:
  std::size_t keys = 0;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override {
    ++keys;
    return true;
  }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// Levels of arrays and objects, the outermost counting as 1; walks with a stack of its own.
std::size_t depth(const Json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Json*, std::size_t>> open{{&root, 0}};
  while (!open.empty()) {
    const auto [value, above] = open.back();
    open.pop_back();
    if (!value->is_structured()) continue;
    deepest = std::max(deepest, above + 1);
    for (const Json& child : *value) open.emplace_back(&child, above + 1);
  }
  return deepest;
}

// Members of all objects in the value, each key once per object.
std::size_t members(const Json& root) {
  std::size_t count = 0;
  std::vector<const Json*> open{&root};
  while (!open.empty()) {
    const Json* value = open.back();
    open.pop_back();
    if (value->is_object()) count += value->size();
    if (value->is_structured()) {
      for (const Json& child : *value) open.push_back(&child);
    }
  }
  return count;
}

bool holds_key(const Json& root, const std::string& key) {
  std::vector<const Json*> open{&root};
  while (!open.empty()) {
    const Json* value = open.back();
    open.pop_back();
    if (value->is_object() && value->contains(key)) return true;
    if (value->is_structured()) {
      for (const Json& child : *value) open.push_back(&child);
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the depth limit: 1 to 64 levels, or none.
  const std::size_t limit = data[0] < 0xC0 ? data[0] % 64 + 1 : velmo::json::ReadLimits{}.max_depth;
  const std::string_view text = velmo::fuzz::as_text(data + 1, size - 1);

  const auto read = velmo::json::read_json(text, {.max_depth = limit});
  if (text.find('\0') != std::string_view::npos) {
    require(!read && read.error().failure == velmo::json::ReadFailure::kMalformed,
            "a raw NUL makes the text malformed");
    return 0;
  }
  const Json expected = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (expected.is_discarded()) {
    require(!read, "text the library refuses is refused");
    return 0;
  }
  if (depth(expected) > limit) {
    require(!read && read.error().failure == velmo::json::ReadFailure::kTooDeep,
            "nesting beyond the limit is refused as too deep");
    require(read.error().description == "nested deeper than " + std::to_string(limit) + " levels",
            "the too-deep refusal names the limit");
    return 0;
  }
  require(read.has_value(), "text the library reads within the limit is read");
  require(read->value == expected, "the value is the library's (last of repeated keys)");

  KeyCounter counter;
  require(Json::sax_parse(text.begin(), text.end(), &counter),
          "the library's events read the text");
  const std::size_t kept = members(read->value);
  if (read->duplicate_key) {
    require(counter.keys > kept, "a repeated key is reported only when the text repeats one");
    require(holds_key(read->value, *read->duplicate_key), "the repeated key is in the value");
  } else {
    require(counter.keys == kept, "a repeated key is always reported");
  }
  return 0;
}
