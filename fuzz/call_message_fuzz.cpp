// The command call message as it arrives from the web process: any bytes, taken as the call's
// serialized form (untrusted, as another process's data is). A call is read only when its head
// and its whole size keep their limits, its parts are views into the message, and the
// arguments come out only within the argument limit. A call built from the input's parts gives
// them back unchanged. The same bytes taken as a batch of calls are read only within the
// batch's limits, each call as one alone.
#include <glib.h>

#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/gtk/call_message.h"

namespace {

using velmo::fuzz::require;
using namespace velmo::shell;
using namespace velmo::shell::gtk;

constexpr char kIdentifier[] = "plugin:notification|notify";

GVariant* byte_string(std::string_view bytes) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
}

void check_read(GVariant* parameters) {
  const auto message = CallMessage::read(parameters);
  if (!message) {
    require(message.error().status == 400 || message.error().status == 413,
            "a refused call is malformed or oversized");
    return;
  }
  const auto& head = message->head();
  require(
      head.key.size() + head.identifier.size() + head.origin.size() <= call_protocol::kMaxHeadBytes,
      "a read call's head keeps its limit");
  const auto arguments = message->arguments(kIdentifier);
  require(!arguments || arguments->size() <= kMaxArgumentBytes,
          "arguments come out only within their limit");
}

// Any bytes as a batch: read only within its whole size and count, then each call on its own.
void check_batch(GVariant* parameters) {
  const auto count = check_call_batch(parameters);
  if (!count) {
    require(count.error().status == 400 || count.error().status == 413,
            "a refused batch is malformed or oversized");
    return;
  }
  require(*count <= call_protocol::kMaxBatchCalls &&
              g_variant_get_size(parameters) <= call_protocol::kMaxBatchMessageBytes,
          "a read batch keeps its limits");
  for (std::size_t index = 0; index < *count; index++) {
    const auto call = adopt(g_variant_get_child_value(parameters, index));
    check_read(call.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Any bytes as a serialized call from another process.
  const auto bytes = adopt(g_bytes_new(data, size));
  const auto untrusted = adopt(g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(call_protocol::kCallType), bytes.get(), FALSE)));
  check_read(untrusted.get());
  const auto batch = adopt(g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(call_protocol::kCallBatchType), bytes.get(), FALSE)));
  check_batch(batch.get());

  // A call made of the input's first three lines and the rest, as the module builds one.
  std::string_view rest = velmo::fuzz::as_text(data, size);
  std::string parts[3];
  for (auto& part : parts) part = std::string(velmo::fuzz::next_line(rest));
  // The origin is a GVariant string: valid UTF-8 without NUL, as the engine's serializer gives.
  if (!g_utf8_validate(parts[0].data(), static_cast<gssize>(parts[0].size()), nullptr)) return 0;
  const auto made = adopt(
      g_variant_ref_sink(g_variant_new("(s@ay@ay@ay)", parts[0].c_str(), byte_string(parts[1]),
                                       byte_string(parts[2]), byte_string(rest))));
  const auto message = CallMessage::read(made.get());
  const bool head_fits =
      parts[0].size() + parts[1].size() + parts[2].size() <= call_protocol::kMaxHeadBytes;
  require(message.has_value() == head_fits, "a call is read exactly when its head fits");
  if (!message) return 0;
  require(message->head().origin == parts[0] && message->head().key == parts[1] &&
              message->head().identifier == parts[2],
          "the head's parts come back unchanged");
  const auto arguments = message->arguments(kIdentifier);
  require(arguments.has_value() && arguments->text() == rest,
          "the arguments come back unchanged");
  return 0;
}
