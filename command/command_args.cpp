/*
 * Turns a command's JSON arguments into typed values, or into an error text naming the command and
 * the argument. The typed readers go through find(), which separates three outcomes: arguments of
 * the wrong shape, an absent argument, and a pointer to the value found. Optional readers pass
 * absence on as nullopt, and their required counterparts turn it into a "missing" error. The JSON
 * is borrowed by reference, so it must outlive the reader.
 */
#include "command/command_args.h"

#include <cmath>
#include <limits>

namespace velmo::shell {
namespace {

constexpr std::int64_t kLargestInteger = std::numeric_limits<std::int64_t>::max();
// 2^63 is exact as a double, while kLargestInteger is not: converted, it rounds up to 2^63, so a
// test with > against it would let 2^63 through.
constexpr double kTwoTo63 = 9223372036854775808.0;

}  // namespace

CommandArgs::CommandArgs(std::string identifier, const Json& args)
    : identifier_(std::move(identifier)), args_(args) {
  // A wrong shape is kept, not thrown: find() then returns this text for whatever key is asked,
  // before it touches args_.
  if (!args_.is_object()) shape_error_ = error("the arguments must be a JSON object");
}

std::string CommandArgs::error(std::string_view problem) const {
  return "Command " + identifier_ + ": " + std::string(problem);
}

std::string CommandArgs::wrong_type(std::string_view key, std::string_view wanted) const {
  return error("argument \"" + std::string(key) + "\" must be " + std::string(wanted));
}

bool CommandArgs::has(std::string_view key) const {
  if (shape_error_) return false;
  const auto found = args_.find(key);
  return found != args_.end() && !found->is_null();
}

// The pointer leads into the caller's JSON, not to a copy, so it is good only while that object
// lives unchanged.
std::expected<const Json*, std::string> CommandArgs::find(std::string_view key) const {
  if (shape_error_) return std::unexpected(*shape_error_);
  const auto found = args_.find(key);
  // A null stands for a left-out argument, as JavaScript's undefined is sent as null.
  if (found == args_.end() || found->is_null()) return nullptr;
  return &*found;
}

// Folds a shape error and an absent argument into the same null, so a caller that must tell them
// apart checks shape_error() first.
Json CommandArgs::value(std::string_view key) const {
  auto found = find(key);
  return found && *found ? **found : Json(nullptr);
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(
    std::string_view key) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::nullopt;
  if (!(*found)->is_string()) return std::unexpected(wrong_type(key, "a string"));
  return (*found)->get<std::string>();
}

std::expected<std::string, std::string> CommandArgs::string(std::string_view key) const {
  auto text = optional_string(key);
  if (!text) return std::unexpected(text.error());
  // An explicit null counts as missing too, because find() reports both alike; an empty string is
  // present and passes.
  if (!*text) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  return std::move(**text);
}

std::expected<std::optional<bool>, std::string> CommandArgs::optional_boolean(
    std::string_view key) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::nullopt;
  if (!(*found)->is_boolean()) return std::unexpected(wrong_type(key, "true or false"));
  return (*found)->get<bool>();
}

std::expected<bool, std::string> CommandArgs::boolean(std::string_view key) const {
  auto flag = optional_boolean(key);
  if (!flag) return std::unexpected(flag.error());
  if (!*flag) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  return **flag;
}

std::expected<double, std::string> CommandArgs::number(std::string_view key) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  if (!(*found)->is_number()) return std::unexpected(wrong_type(key, "a number"));
  // Integers pass is_number() as well and are converted here, so one beyond 2^53 may lose its low
  // digits.
  return (*found)->get<double>();
}

std::expected<std::optional<std::int64_t>, std::string> CommandArgs::optional_integer(
    std::string_view key, std::int64_t min, std::int64_t max) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::nullopt;
  const Json& value = **found;
  const std::string range =
      "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // Every number is first made a 64-bit integer, then compared with the bounds as one: a
  // bound need not be a double, and casting a double outside the integers' range is undefined.
  std::int64_t number = 0;
  // The unsigned test comes first because is_number_integer() is also true for unsigned values.
  // Read as signed, 9223372036854775808 would turn into the lowest negative number and could pass
  // as in range.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(kLargestInteger)) {
      return std::unexpected(wrong_type(key, range));
    }
    number = static_cast<std::int64_t>(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    number = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    // A float without a fraction is accepted: 3.0 becomes 3, while 3.5 differs from its truncation
    // 3 and is refused. Infinities equal their own truncation, so the two range tests are what
    // stop them before the cast.
    const double whole = value.get<double>();
    // -2^63 is an integer; 2^63 is not. NaN fails the first test.
    if (std::trunc(whole) != whole || whole < -kTwoTo63 || whole >= kTwoTo63) {
      return std::unexpected(wrong_type(key, range));
    }
    number = static_cast<std::int64_t>(whole);
  } else {
    return std::unexpected(wrong_type(key, range));
  }
  if (number < min || number > max) return std::unexpected(wrong_type(key, range));
  return number;
}

std::expected<std::int64_t, std::string> CommandArgs::integer(std::string_view key,
                                                              std::int64_t min,
                                                              std::int64_t max) const {
  auto number = optional_integer(key, min, max);
  if (!number) return std::unexpected(number.error());
  if (!*number) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  return **number;
}

std::expected<std::vector<std::string>, std::string> CommandArgs::strings(
    std::string_view key) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  if (!(*found)->is_array()) return std::unexpected(wrong_type(key, "an array of strings"));
  std::vector<std::string> texts;
  for (const Json& item : **found) {
    // One wrong item fails the whole read and drops the texts gathered so far; an empty array
    // gives an empty vector.
    if (!item.is_string()) return std::unexpected(wrong_type(key, "an array of strings"));
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

std::expected<std::vector<std::uint8_t>, std::string> CommandArgs::bytes(
    std::string_view key) const {
  auto found = find(key);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(error("argument \"" + std::string(key) + "\" is missing"));
  const std::string wanted = "an array of byte values (whole numbers from 0 to 255)";
  if (!(*found)->is_array()) return std::unexpected(wrong_type(key, wanted));
  std::vector<std::uint8_t> out;
  out.reserve((*found)->size());
  for (const Json& item : **found) {
    // Stricter than optional_integer(): a float such as 3.0 is refused here. An unsigned value too
    // large for a signed 64-bit integer wraps to a negative one, 18446744073709551615 to -1 for
    // example, so the test below zero catches it.
    if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
        item.get<std::int64_t>() > 255) {
      return std::unexpected(wrong_type(key, wanted));
    }
    out.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
  }
  return out;
}

}  // namespace velmo::shell
