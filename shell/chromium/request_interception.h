// The browser's request interception (browser-level Fetch), shared by everything that answers
// requests itself: each paused request goes to the handlers in the order they were added, the
// first that answers it (fulfils or fails it) ends its way, and a request none of them answers
// goes on unchanged. Each request is answered exactly once. The requesting frame's committed
// document and the page targets are followed here (FrameOrigins), from the events of every
// target session: Page.enable must be on in each page's session (prepare_page does so).
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/chromium/devtools_session.h"
#include "shell/chromium/frame_origins.h"

namespace velmo::shell::chromium {

struct InterceptedRequest {
  std::string request_id;
  std::string url;
  std::string resource_type;  // Fetch's ResourceType: "Document", "Script", "Fetch" ...
  std::string frame_id;       // the frame the request is for (a document) or from
  bool redirect = false;      // the browser follows a server's redirect
  // Set when `frame_id` is a page target's main frame: that page, as the browser reported it.
  std::optional<PageTarget> page;
  // The frame's committed document, when the browser has reported one.
  std::optional<FrameRecord> frame;
};

using InterceptionDone = std::function<void(std::expected<void, std::string>)>;

class RequestInterception {
 public:
  // Returns true when it has answered the request (through fulfill or fail).
  using Handler = std::function<bool(const InterceptedRequest&)>;
  // One Fetch.enable pattern.
  struct Pattern {
    std::string url;            // urlPattern: "*" and "?" as wildcards
    std::string resource_type;  // empty: every type
  };

  explicit RequestInterception(DevToolsSession& devtools);
  RequestInterception(const RequestInterception&) = delete;
  RequestInterception& operator=(const RequestInterception&) = delete;

  void add(Handler handler) { handlers_.push_back(std::move(handler)); }
  // Target.setDiscoverTargets, then Fetch.enable with `patterns` for the whole browser.
  void enable(const std::vector<Pattern>& patterns, InterceptionDone done);

  void fulfill(const std::string& request_id, int status,
               const std::vector<std::pair<std::string, std::string>>& headers,
               std::string_view body);
  // `reason` is a Network.ErrorReason ("BlockedByClient", "Aborted" ...).
  void fail(const std::string& request_id, std::string_view reason);

  const FrameOrigins& frames() const { return frames_; }
  DevToolsSession& devtools() { return devtools_; }

 private:
  void paused(const IncomingEvent& event);

  DevToolsSession& devtools_;
  FrameOrigins frames_;
  std::vector<Handler> handlers_;
  // Last, so they go first: no event reaches this object while it is being destroyed.
  std::vector<EventSubscription> subscriptions_;
};

}  // namespace velmo::shell::chromium
