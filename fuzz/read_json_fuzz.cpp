// The bounded JSON reader against the library's own parser: within the depth limit both accept
// the same texts and read the same value; a text the library reads with deeper nesting is
// refused as too deep. A raw NUL makes any text malformed (the library stops reading at one).
// The repeated key it reports is the first one the text repeats in one object.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "support/json/read_json.h"

namespace {

using velmo::fuzz::require;
using Json = nlohmann::json;

// What the text itself writes, which the value may no longer show (a repeated key keeps only
// its last value, so an object or array it replaced is gone): the deepest nesting, and the
// first key met a second time in the same object.
class TextShape : public nlohmann::json_sax<Json> {
 public:
  std::size_t deepest = 0;
  std::optional<std::string> first_repeat;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    objects_.emplace_back();
    return open();
  }
  bool key(string_t& key) override {
    if (!objects_.back().insert(key).second && !first_repeat) first_repeat = key;
    return true;
  }
  bool end_object() override {
    objects_.pop_back();
    --open_;
    return true;
  }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override {
    --open_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool open() {
    deepest = std::max(deepest, ++open_);
    return true;
  }
  std::size_t open_ = 0;
  std::vector<std::set<std::string>> objects_;
};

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
  TextShape shape;
  require(Json::sax_parse(text.begin(), text.end(), &shape), "the library's events read the text");
  // The text's nesting counts, also where a repeated key's later value replaced it.
  if (shape.deepest > limit) {
    require(!read && read.error().failure == velmo::json::ReadFailure::kTooDeep,
            "nesting beyond the limit is refused as too deep");
    require(read.error().description == "nested deeper than " + std::to_string(limit) + " levels",
            "the too-deep refusal names the limit");
    return 0;
  }
  require(read.has_value(), "text the library reads within the limit is read");
  require(read->value == expected, "the value is the library's (last of repeated keys)");
  require(read->duplicate_key == shape.first_repeat,
          "the repeated key reported is the first one the text repeats in one object");
  return 0;
}
