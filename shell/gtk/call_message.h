// A command call as the bridge's module in the web process sends it: the calling document's
// origin, named by the engine, and the key, the command and the arguments that the transport
// script gave, each a part of its own. The call's whole size is checked before any part is
// read; the parts are read in place, and the arguments handed on (still in place) only for a
// call that has passed its checks.
#pragma once

#include <glib.h>

#include <expected>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_request.h"
#include "shell/bridge/call_body.h"
#include "shell/gtk/gobject/gobject_ptr.h"
#include "shell/gtk/protocol/call_protocol.h"

namespace velmo::shell::gtk {

static_assert(call_protocol::kMaxArgumentBytes == kMaxArgumentBytes);

struct CallMessageHead {
  std::string_view key;
  std::string_view identifier;
  std::string_view origin;
};

// The number of calls in a batch of type call_protocol::kCallBatchType, after its whole size
// (at most call_protocol::kMaxBatchMessageBytes) and its count (at most
// call_protocol::kMaxBatchCalls) are checked; each call is then read with CallMessage::read.
std::expected<std::size_t, Refusal> check_call_batch(GVariant* parameters);

class CallMessage {
 public:
  // `parameters` of type call_protocol::kCallType; anything else is refused as malformed, and
  // a call larger than call_protocol::kMaxCallBytes as oversized, before it is read.
  static std::expected<CallMessage, Refusal> read(GVariant* parameters);

  // Views into the message, valid while it lives.
  const CallMessageHead& head() const { return head_; }
  // The arguments' JSON text, at most kMaxArgumentBytes of UTF-8, in place: the body keeps the
  // message's parameters, which may be released on any thread. A larger one is refused with the
  // same text as anywhere else.
  std::expected<CallBody, Refusal> arguments(std::string_view identifier) const;

 private:
  CallMessage(GVariantPtr parameters, CallMessageHead head, std::string_view args)
      : parameters_(std::move(parameters)), head_(head), args_(args) {}

  GVariantPtr parameters_;
  CallMessageHead head_;  // the views are into parameters_
  std::string_view args_;
};

}  // namespace velmo::shell::gtk
