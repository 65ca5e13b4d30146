// A command call as the bridge's transport script posts it (shell/bridge/call_message_text.h),
// read from the engine's string value. The head is read first; the arguments are copied out only
// for a call that has passed its checks.
#pragma once

#include <jsc/jsc.h>

#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "shell/bridge/bridge_request.h"
#include "shell/bridge/call_message_text.h"
#include "shell/gtk/gobject_ptr.h"

namespace velmo::shell::gtk {

// The message's text as UTF-8 (JavaScript strings may hold NUL), read once.
class CallMessage {
 public:
  static std::expected<CallMessage, Refusal> read(JSCValue* message);

  std::expected<CallMessageHead, Refusal> head() const { return read_call_message_head(head_); }
  // The arguments' JSON text, at most kMaxArgumentBytes of UTF-8; a larger one is refused with
  // the same text as anywhere else.
  std::expected<std::string, Refusal> arguments(std::string_view identifier) const;

 private:
  CallMessage(GBytesPtr bytes, std::string_view head, std::string_view args)
      : bytes_(std::move(bytes)), head_(head), args_(args) {}

  GBytesPtr bytes_;
  std::string_view head_;  // both views are into bytes_
  std::string_view args_;
};

}  // namespace velmo::shell::gtk
