/*
 * Keeps a table of the contexts the browser has reported and decides from it whether a call can be
 * given an origin. The events change the table and origin_of only reads it, so a context's
 * creation has to be passed in before a call from it is checked. Session and context id together
 * form the key, which keeps equal ids of two sessions apart.
 */
#include "shell/chromium/execution_contexts.h"

namespace velmo::shell::chromium {

bool is_tuple_origin(const std::string& origin) {
  for (const std::string_view scheme : {"https://", "http://"}) {
    if (origin.starts_with(scheme)) {
      const std::string_view rest = std::string_view(origin).substr(scheme.size());
      return !rest.empty() && rest.find_first_of("/?#@ ") == std::string_view::npos;
    }
  }
  return false;
}

void ExecutionContexts::created(const std::string& session, const nlohmann::json& params) {
  const auto context = params.find("context");
  if (context == params.end() || !context->is_object()) return;
  const auto id = context->find("id");
  const auto origin = context->find("origin");
  const auto name = context->find("name");
  if (id == context->end() || !id->is_number_integer() || origin == context->end() ||
      !origin->is_string() || name == context->end() || !name->is_string()) {
    return;
  }
  // The frame is optional: without it the context is still recorded, with an empty frame_id, and
  // origin_of does not test that field.
  std::string frame_id;
  if (const auto aux = context->find("auxData"); aux != context->end() && aux->is_object()) {
    if (const auto frame = aux->find("frameId"); frame != aux->end() && frame->is_string()) {
      frame_id = frame->get<std::string>();
    }
  }
  // An id reported again in the same session replaces the older record, so a call is judged by the
  // latest report.
  contexts_.insert_or_assign(
      {session, id->get<std::int64_t>()},
      ContextOrigin{origin->get<std::string>(), std::move(frame_id), name->get<std::string>()});
}

void ExecutionContexts::destroyed(const std::string& session, const nlohmann::json& params) {
  const auto id = params.find("executionContextId");
  if (id == params.end() || !id->is_number_integer()) return;
  contexts_.erase({session, id->get<std::int64_t>()});
}

void ExecutionContexts::cleared(const std::string& session) {
  std::erase_if(contexts_, [&](const auto& entry) { return entry.first.first == session; });
}

std::expected<ContextOrigin, std::string> ExecutionContexts::origin_of(
    const std::string& session, std::int64_t context_id, const std::string& world) const {
  const auto found = contexts_.find({session, context_id});
  if (found == contexts_.end()) {
    return std::unexpected("a call from execution context " + std::to_string(context_id) +
                           ", which the browser has not reported");
  }
  // The names must be equal, so an empty `world` accepts only a context whose name is empty.
  if (found->second.world != world) {
    return std::unexpected("a call from the world '" + found->second.world + "', not '" + world +
                           "'");
  }
  if (!is_tuple_origin(found->second.origin)) {
    return std::unexpected("a call from a frame with an opaque origin ('" + found->second.origin +
                           "')");
  }
  return found->second;
}

}  // namespace velmo::shell::chromium
