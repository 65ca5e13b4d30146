// Whether a request for the shell's local origin may be answered: the local origin is never a
// subresource of another origin. Decided from what the engine shows of the request's initiator
// (its Sec-Fetch-Site, Origin and Referer headers); an engine that shows none of them gives no
// ground to refuse, and the navigation rules keep other origins from framing the local pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::shell {

struct LocalRequestInitiator {
  std::optional<std::string> fetch_site = std::nullopt;  // Sec-Fetch-Site
  std::optional<std::string> origin = std::nullopt;      // Origin
  std::optional<std::string> referer = std::nullopt;     // Referer
};

// Empty when the request may be answered; else why it is refused (for the log).
std::optional<std::string> refuse_local_request(const LocalRequestInitiator& initiator,
                                                std::string_view local_origin);

}  // namespace velmo::shell
