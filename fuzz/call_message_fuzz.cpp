// The command call message on any text: split at the first line feed, with the head read as
// three strings. A head written as the transport writes it (the library's JSON writer stands
// in for JSON.stringify; the parts come from the input's first three lines) gives its three
// strings back, whatever they hold, followed by any arguments text.
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/bridge/call_message_text.h"

namespace {

using velmo::fuzz::require;
using namespace velmo::shell;

void check_any_text(std::string_view text) {
  const auto split = split_call_message(text);
  require(split.has_value() == (text.find('\n') != std::string_view::npos),
          "a message without a line feed is refused");
  if (!split) return;
  require(split->head.find('\n') == std::string_view::npos, "the head is the first line");
  require(split->head.size() + 1 + split->arguments.size() == text.size() &&
              split->head.data() == text.data() &&
              split->arguments.data() == text.data() + split->head.size() + 1,
          "head, line feed and arguments make the whole text");

  const auto head = read_call_message_head(split->head);
  const auto json = nlohmann::json::parse(split->head.begin(), split->head.end(), nullptr,
                                          /*allow_exceptions=*/false);
  const bool three_strings = json.is_array() && json.size() == 3 && json[0].is_string() &&
                             json[1].is_string() && json[2].is_string();
  const bool has_nul = split->head.find('\0') != std::string_view::npos;
  require(head.has_value() == (three_strings && !has_nul),
          "the head is read exactly when it is one array of three strings");
  if (head) {
    require(json == nlohmann::json{head->key, head->identifier, head->origin},
            "the head's strings are the array's");
  }
}

void check_written_head(std::string_view input) {
  std::string_view rest = input;
  const nlohmann::json parts = {std::string(velmo::fuzz::next_line(rest)),
                                std::string(velmo::fuzz::next_line(rest)),
                                std::string(velmo::fuzz::next_line(rest))};
  // Text that is no UTF-8 becomes U+FFFD, as a script's string would hold it.
  const std::string written =
      parts.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace);
  const auto expected = nlohmann::json::parse(written);
  const std::string message = written + "\n" + std::string(rest);

  const auto split = split_call_message(message);
  require(split && split->head == written && split->arguments == rest,
          "a written head ends at the first line feed");
  const auto head = read_call_message_head(split->head);
  require(head.has_value(), "a written head is read");
  require(expected == nlohmann::json{head->key, head->identifier, head->origin},
          "a written head gives its strings back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = velmo::fuzz::as_text(data, size);
  check_any_text(text);
  check_written_head(text);
  return 0;
}
