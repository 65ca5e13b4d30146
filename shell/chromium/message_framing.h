// The DevTools pipe's framing: each message is JSON text ended by one NUL byte. Bytes arrive in
// pieces of any size; the framer joins them into whole messages and refuses one that grows past
// the bound before it is complete, so no message larger than the bound is ever held or parsed.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::shell::chromium {

// Enough for the browser's largest answers we ask for (screenshots, page text).
inline constexpr std::size_t kDefaultMaxMessage = 16 * 1024 * 1024;

class MessageFramer {
 public:
  explicit MessageFramer(std::size_t max_message = kDefaultMaxMessage) : max_(max_message) {}

  // The whole messages `bytes` completes, in order, without their NULs. An error when a
  // message grows past the bound (the stream cannot be trusted after that: once refused, every
  // later call is refused too).
  std::expected<std::vector<std::string>, std::string> feed(std::string_view bytes);

  // Whether bytes of an unfinished message are held: at the end of the stream, a message
  // without its NUL.
  bool holds_partial() const { return !partial_.empty(); }

 private:
  std::size_t max_;
  std::string partial_;
  bool broken_ = false;
};

// `json_text` with its NUL, as written to the pipe.
std::string frame_message(std::string_view json_text);

}  // namespace velmo::shell::chromium
