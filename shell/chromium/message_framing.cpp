/*
 * Splits a byte stream at its NULs, carrying an unfinished tail from one feed to the next in
 * partial_, and ends outgoing text with the same NUL.
 */
#include "shell/chromium/message_framing.h"

namespace velmo::shell::chromium {

std::expected<std::vector<std::string>, std::string> MessageFramer::feed(std::string_view bytes) {
  if (broken_) return std::unexpected("the stream was refused before");
  std::vector<std::string> messages;
  while (!bytes.empty()) {
    const auto end = bytes.find('\0');
    // Without a NUL, end is npos and the piece is all that is left.
    const auto piece = bytes.substr(0, end);
    // Checked before the piece is kept: a message past the bound is never held whole.
    if (partial_.size() + piece.size() > max_) {
      broken_ = true;
      partial_.clear();
      return std::unexpected("a message larger than " + std::to_string(max_) + " bytes");
    }
    partial_.append(piece);
    if (end == std::string_view::npos) break;
    messages.push_back(std::move(partial_));
    // A moved-from string has no specified content, so it is emptied before the next piece.
    partial_.clear();
    bytes.remove_prefix(end + 1);
  }
  return messages;
}

std::string frame_message(std::string_view json_text) {
  std::string framed(json_text);
  framed.push_back('\0');
  return framed;
}

}  // namespace velmo::shell::chromium
