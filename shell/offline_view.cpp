/*
 * Picks the words for a load that failed, or an empty optional to leave the failure to the engine.
 * The address is filtered first, by scheme and by page_scope, and only then does the failure
 * choose the texts.
 */
#include "shell/offline_view.h"

#include "support/url/url.h"

namespace velmo::shell {

std::optional<OfflineView> offline_view_for(const WindowScope& scope, std::string_view address,
                                            LoadFailure failure) {
  const auto parsed = url::parse(address);
  if (!parsed || (parsed->scheme() != "https" && parsed->scheme() != "http")) return std::nullopt;
  if (page_scope(scope, address) != PageScope::kInScope) return std::nullopt;
  OfflineView view{.headline = {}, .explanation = {}, .host = parsed->host()};
  switch (failure) {
    case LoadFailure::kNoNetwork:
      view.headline = "You are offline";
      view.explanation =
          "This computer is not connected to a network. The workspace opens again by itself "
          "when the network is back.";
      return view;
    case LoadFailure::kNameNotResolved:
      view.headline = "The workspace's address could not be found";
      view.explanation =
          "The name of the server could not be looked up. Check the network connection; the "
          "workspace opens again by itself when the network is back.";
      return view;
    case LoadFailure::kConnectionFailed:
      view.headline = "The workspace cannot be reached";
      view.explanation =
          "The server did not answer. It may be down for a moment, or a firewall or proxy "
          "blocks the connection.";
      return view;
    case LoadFailure::kTls:
      view.headline = "The secure connection to the workspace failed";
      view.explanation =
          "The server's identity could not be confirmed, so nothing was sent to it. This can "
          "be a network that intercepts secure connections; try another network.";
      return view;
    // Neither is a failure to reach the server, so no view takes the page's place.
    case LoadFailure::kInterrupted:
    case LoadFailure::kOther:
      return std::nullopt;
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new enumerator is not handled.
  return std::nullopt;
}

}  // namespace velmo::shell
