// Where a page's call came from, as the browser reports it. Runtime.bindingCalled names only
// the execution context the binding ran in; the context's origin and frame come from the
// Runtime.executionContextCreated event the browser sent for it in the same target session.
// Nothing a page's script could set enters this table. A context whose origin is opaque (a
// sandboxed frame, a data: document) has no origin a call could be checked against.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace velmo::shell::chromium {

struct ContextOrigin {
  std::string origin;    // scheme://host[:port], as the browser serialises it
  std::string frame_id;  // the frame the context belongs to
  std::string world;     // the context's name: empty for the page's own world
};

class ExecutionContexts {
 public:
  // The params of Runtime.executionContextCreated / Destroyed / Cleared in `session`.
  // Malformed params are ignored (and change nothing).
  void created(const std::string& session, const nlohmann::json& params);
  void destroyed(const std::string& session, const nlohmann::json& params);
  void cleared(const std::string& session);
  // A target session went away: its contexts with it.
  void detached(const std::string& session) { cleared(session); }

  // The origin of the context a binding was called in; an error for a context the browser has
  // not reported (or has destroyed), one of another world than `world`, or an opaque origin.
  std::expected<ContextOrigin, std::string> origin_of(const std::string& session,
                                                      std::int64_t context_id,
                                                      const std::string& world) const;

  std::size_t size() const { return contexts_.size(); }

 private:
  std::map<std::pair<std::string, std::int64_t>, ContextOrigin> contexts_;
};

// Whether `origin` is a tuple origin a call can be checked against: http or https with a host.
// "null" (opaque), "://" and the empty text are not; nor is an origin of any other scheme.
bool is_tuple_origin(const std::string& origin);

}  // namespace velmo::shell::chromium
