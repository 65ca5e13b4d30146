// Command argument reading on any JSON text, as the bridge reads the page's arguments: every
// reader, on every key of the object and on a missing one, against what its header promises.
// The first 16 bytes give the range of the whole-number reader (two 64-bit numbers).
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "command/command_args.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/bridge/bridge_request.h"
#include "support/json/read_json.h"

namespace {

using velmo::fuzz::require;
using velmo::shell::CommandArgs;
using velmo::shell::Json;

// Both the CommandArgs under test and the expected error texts use this identifier, so the
// comparisons of whole messages hold only while the two share it.
constexpr char kIdentifier[] = "plugin:fuzz|read";

// Whether `value` is a whole number within [min, max], compared exactly (a long double holds
// every 64-bit integer).
bool whole_within(const Json& value, std::int64_t min, std::int64_t max) {
  // The unsigned case goes first because is_number_integer is also true for unsigned values, and
  // reading one above the signed 64-bit maximum as std::int64_t would wrap to a negative number.
  if (value.is_number_unsigned()) {
    // A negative max has to be ruled out before the cast: -1 would become 2^64-1 and let every
    // unsigned value pass the upper limit.
    return max >= 0 && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max) &&
           static_cast<__int128>(value.get<std::uint64_t>()) >= min;
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    return number >= min && number <= max;
  }
  // A float counts when it has no fraction, so 3.0 is whole and 3.5 is not. With max at 2^63-1,
  // the float 2^63 is refused; compared as doubles, max would round up to 2^63 and admit it.
  if (value.is_number_float()) {
    const auto number = static_cast<long double>(value.get<double>());
    return std::trunc(number) == number && number >= static_cast<long double>(min) &&
           number <= static_cast<long double>(max);
  }
  return false;
}

// Compares in the form the value is stored in, so that no conversion hides a misread. In the
// unsigned case a negative result is refused before the cast, or -1 would equal 2^64-1.
bool same_number(const Json& value, std::int64_t read) {
  if (value.is_number_unsigned()) {
    return read >= 0 && static_cast<std::uint64_t>(read) == value.get<std::uint64_t>();
  }
  if (value.is_number_integer()) return read == value.get<std::int64_t>();
  return static_cast<long double>(read) == static_cast<long double>(value.get<double>());
}

// Unlike whole_within, this takes no floats: 7 is a byte, while 7.0, -1 and 256 are not.
bool is_byte(const Json& item) {
  if (item.is_number_unsigned()) return item.get<std::uint64_t>() <= 255;
  return item.is_number_integer() && item.get<std::int64_t>() >= 0 &&
         item.get<std::int64_t>() <= 255;
}

template <typename T>
void require_error_names_command(const std::expected<T, std::string>& read) {
  if (read) return;
  require(read.error().starts_with(std::string("Command ") + kIdentifier + ": "),
          "an error names the command");
}

// Works out from the JSON value alone what each reader must accept, then compares. A key holding
// null counts as left out, so the optional readers must accept it and the required ones refuse it.
// Needs min <= max.
void check_key(const CommandArgs& args, const Json& object, const std::string& key,
               std::int64_t min, std::int64_t max) {
  const auto found = object.find(key);
  const bool given = found != object.end() && !found->is_null();
  const Json none;
  const Json& value = given ? *found : none;

  require(args.has(key) == given, "has: present and not null");
  require(args.value(key) == value, "value: the argument, null when left out");

  const auto optional_text = args.optional_string(key);
  const auto text = args.string(key);
  require(optional_text.has_value() == (!given || value.is_string()), "optional_string accepts");
  require(text.has_value() == (given && value.is_string()), "string accepts");
  if (text) require(*text == value.get<std::string>(), "string reads the text");
  // The outer level says the read succeeded, the inner one that the argument was given.
  if (optional_text && *optional_text) require(**optional_text == *text, "same text twice");
  if (given && !value.is_string()) {
    require(text.error() == "Command " + std::string(kIdentifier) + ": argument \"" + key +
                                "\" must be a string",
            "string names the wanted type");
  }

  const auto flag = args.boolean(key);
  require(flag.has_value() == (given && value.is_boolean()), "boolean accepts");
  if (flag) require(*flag == value.get<bool>(), "boolean reads the value");
  require(args.optional_boolean(key).has_value() == (!given || value.is_boolean()),
          "optional_boolean accepts");

  const auto number = args.number(key);
  require(number.has_value() == (given && value.is_number()), "number accepts");
  // Both sides are doubles, so an integer too large for a double to hold exactly, such as 2^53+1,
  // is expected in its rounded form.
  if (number) require(*number == value.get<double>(), "number reads the value");

  const auto integer = args.integer(key, min, max);
  require(integer.has_value() == (given && whole_within(value, min, max)),
          "integer accepts exactly the whole numbers in range");
  if (integer) {
    require(*integer >= min && *integer <= max, "integer within the range");
    require(same_number(value, *integer), "integer reads the value");
  }
  const auto optional_integer = args.optional_integer(key, min, max);
  require(optional_integer.has_value() == (!given || whole_within(value, min, max)),
          "optional_integer accepts");

  const auto texts = args.strings(key);
  // The array test must come first: iterating a JSON object visits its values, so {"k":"x"} would
  // otherwise pass as a list of strings. An empty array passes and must read as an empty list.
  const bool all_strings =
      given && value.is_array() &&
      std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_string(); });
  require(texts.has_value() == all_strings, "strings accepts arrays of strings");
  if (texts) require(Json(*texts) == value, "strings reads every item");

  const auto bytes = args.bytes(key);
  const bool all_bytes =
      given && value.is_array() && std::all_of(value.begin(), value.end(), is_byte);
  require(bytes.has_value() == all_bytes, "bytes accepts arrays of 0..255");
  if (bytes) require(Json(*bytes) == value, "bytes reads every item");

  require_error_names_command(text);
  require_error_names_command(flag);
  require_error_names_command(number);
  require_error_names_command(integer);
  require_error_names_command(texts);
  require_error_names_command(bytes);
}

// With arguments such as [1] or 5, the same message must come from every reader called here,
// optional_string included, whatever the key.
void check_not_object(const CommandArgs& args, const std::string& key) {
  require(args.shape_error().has_value(), "only an object has no shape error");
  const std::string& error = *args.shape_error();
  require(error == std::string("Command ") + kIdentifier + ": the arguments must be a JSON object",
          "the shape error says what is wrong");
  require(!args.has(key) && args.value(key).is_null(), "nothing is found");
  require(args.string(key).error() == error && args.optional_string(key).error() == error &&
              args.boolean(key).error() == error && args.number(key).error() == error &&
              args.integer(key, 0, 1).error() == error && args.strings(key).error() == error &&
              args.bytes(key).error() == error,
          "every read fails with the shape error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t min = 0;
  std::int64_t max = std::numeric_limits<std::int32_t>::max();
  // Shorter input keeps the default range of 0 to 2147483647 and is used whole as the JSON text;
  // input of 20 bytes leaves 4 for it.
  if (size >= 16) {
    // Copied bytewise because the input pointer need not be aligned for a 64-bit read.
    std::memcpy(&min, data, 8);
    std::memcpy(&max, data + 8, 8);
    // Any two numbers may arrive, so they are put in order to give the readers a valid range: 9
    // and 2 become 2 to 9.
    if (min > max) std::swap(min, max);
    data += 16;
    size -= 16;
  }
  auto read = velmo::json::read_json(velmo::fuzz::as_text(data, size),
                                     {.max_depth = velmo::shell::kMaxArgumentDepth});
  if (!read) return 0;
  // Refers into the read result, which therefore has to outlive the checks below.
  const Json& object = read->value;
  const CommandArgs args(kIdentifier, object);
  if (!object.is_object()) {
    check_not_object(args, "a");
    return 0;
  }
  require(!args.shape_error(), "an object has no shape error");
  check_key(args, object, "", min, max);
  // If the object does hold this key or the empty one, the check still works, since check_key
  // looks the key up itself.
  check_key(args, object, "absent key", min, max);
  std::size_t checked = 0;
  for (const auto& [key, value] : object.items()) {
    // Stops at the 17th member, which bounds the work spent on one large object.
    if (++checked > 16) break;
    check_key(args, object, key, min, max);
  }
  return 0;
}
