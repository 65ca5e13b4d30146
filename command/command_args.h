// Reading a command's arguments object, with errors a page developer can act on: each names
// the command ("plugin:path|join") and the argument.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_group.h"

namespace velmo::shell {

class CommandArgs {
 public:
  // `identifier` is the full command identifier, for the error texts.
  CommandArgs(std::string identifier, const Json& args);

  // The arguments are not an object: every read fails with this error.
  const std::optional<std::string>& shape_error() const { return shape_error_; }

  std::expected<std::string, std::string> string(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_string(
      std::string_view key) const;
  std::expected<bool, std::string> boolean(std::string_view key) const;
  std::expected<std::optional<bool>, std::string> optional_boolean(std::string_view key) const;
  std::expected<double, std::string> number(std::string_view key) const;
  // A whole number within [min, max].
  std::expected<std::int64_t, std::string> integer(std::string_view key, std::int64_t min,
                                                   std::int64_t max) const;
  std::expected<std::optional<std::int64_t>, std::string> optional_integer(std::string_view key,
                                                                           std::int64_t min,
                                                                           std::int64_t max) const;
  std::expected<std::vector<std::string>, std::string> strings(std::string_view key) const;
  // Bytes as an array of numbers 0..255.
  std::expected<std::vector<std::uint8_t>, std::string> bytes(std::string_view key) const;
  // Any JSON value; null when absent.
  Json value(std::string_view key) const;
  bool has(std::string_view key) const;

  // "Command <identifier>: <problem>".
  std::string error(std::string_view problem) const;

 private:
  std::expected<const Json*, std::string> find(std::string_view key) const;  // null: absent
  std::string wrong_type(std::string_view key, std::string_view wanted) const;

  std::string identifier_;
  const Json& args_;
  std::optional<std::string> shape_error_;
};

}  // namespace velmo::shell
