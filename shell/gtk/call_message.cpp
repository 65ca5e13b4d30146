#include "shell/gtk/call_message.h"

#include <cstddef>
#include <memory>

namespace velmo::shell::gtk {
namespace {

std::unexpected<Refusal> malformed() {
  return std::unexpected(Refusal{400, "malformed command call refused"});
}

std::unexpected<Refusal> oversized() {
  return std::unexpected(Refusal{413, "oversized command call refused"});
}

// A byte string child of the call, in place.
std::string_view bytes_of(GVariant* parameters, gsize index) {
  const auto child = adopt(g_variant_get_child_value(parameters, index));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_variant_get_fixed_array(child.get(), &size, 1));
  // The child's data lives in the parent's serialized form, which the message keeps.
  return std::string_view(data ? data : "", data ? size : 0);
}

}  // namespace

std::expected<std::size_t, Refusal> check_call_batch(GVariant* parameters) {
  if (!parameters ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE(call_protocol::kCallBatchType))) {
    return malformed();
  }
  if (g_variant_get_size(parameters) > call_protocol::kMaxBatchMessageBytes) return oversized();
  // The count comes from the array's framing, without reading any call.
  const std::size_t count = g_variant_n_children(parameters);
  if (count > call_protocol::kMaxBatchCalls) return oversized();
  return count;
}

std::expected<CallMessage, Refusal> CallMessage::read(GVariant* parameters) {
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(call_protocol::kCallType))) {
    return malformed();
  }
  if (g_variant_get_size(parameters) > call_protocol::kMaxCallBytes) return oversized();
  auto kept = adopt(g_variant_ref_sink(parameters));
  // Serialized once, so that the views below stay into one buffer.
  g_variant_get_data(kept.get());
  const char* origin = nullptr;
  {
    const auto child = adopt(g_variant_get_child_value(kept.get(), 0));
    origin = g_variant_get_string(child.get(), nullptr);
  }
  const CallMessageHead head{
      .key = bytes_of(kept.get(), 1),
      .identifier = bytes_of(kept.get(), 2),
      .origin = origin,
  };
  const std::size_t head_bytes = head.key.size() + head.identifier.size() + head.origin.size();
  if (head_bytes > call_protocol::kMaxHeadBytes) return oversized();
  const std::string_view args = bytes_of(kept.get(), 3);
  return CallMessage(std::move(kept), head, args);
}

std::expected<CallBody, Refusal> CallMessage::arguments(std::string_view identifier) const {
  if (auto refusal = check_argument_size(identifier, args_.size())) {
    return std::unexpected(std::move(*refusal));
  }
  // A GVariant is immutable and counts its references atomically: the workers may read it and
  // drop the last reference.
  return CallBody(std::make_shared<const GVariantPtr>(parameters_), args_);
}

}  // namespace velmo::shell::gtk
