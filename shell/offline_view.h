// The window's own view when the service cannot be reached, in place of the engine's error page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/navigation_scope.h"

namespace velmo::shell {

// Why a page did not load, as far as the user can act on it. Each platform maps its engine's
// errors onto these.
enum class LoadFailure {
  kNoNetwork,         // no route to the network
  kNameNotResolved,   // the host name has no address
  kConnectionFailed,  // refused, reset or timed out
  kTls,               // the secure connection failed: certificate or handshake
  kInterrupted,       // cancelled, replaced by another load, or turned into a download
  kOther,             // an error of the page itself: the engine shows it
};

struct OfflineView {
  std::string headline;     // what happened, in words
  std::string explanation;  // what the user can do; never a way past a TLS failure
  std::string host;         // the host the window tried
};

// The view for a failed load of the main frame, or nothing when the engine's own handling
// stays: only pages of the window's scope on the network, and only failures of reaching them.
std::optional<OfflineView> offline_view_for(const WindowScope& scope, std::string_view address,
                                            LoadFailure failure);

}  // namespace velmo::shell
