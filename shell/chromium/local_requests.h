// Which requests for the shell's local origin the browser's request interception answers. The
// local origin serves top-level documents, and the subresources of its own documents; it is
// never framed, and no document of another origin fetches from it. Pure: the requesting
// frame's origin is the one the browser reported for that frame, never a header of the request.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell::chromium {

struct PausedRequest {
  std::string url;
  std::string resource_type;  // Fetch's ResourceType ("Document", "Script", ...)
  bool main_frame = false;    // the request is for, or from, a page's main frame
  // The committed origin of the requesting frame as the browser reported it; none when the
  // request has no frame (a worker) or the frame is not known.
  std::optional<std::string> frame_origin;
};

enum class LocalRequestVerdict {
  kNotLocal,  // another origin's request: the interception lets it go on
  kServe,     // answered from the shell's assets
  kRefuse,    // failed, never answered
};

// `local_origin` is the exact serialised origin ("https://velmo.localhost"). A request whose
// address does not parse is not the local origin's.
LocalRequestVerdict local_request_verdict(std::string_view local_origin,
                                          const PausedRequest& request);

}  // namespace velmo::shell::chromium
