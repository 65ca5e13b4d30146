/*
 * Installs the permission handler on the main web view, trusting the service's https origin and
 * the application's local origin. Without a main window it succeeds and does nothing.
 */
#include "app/startup.h"

#include "app/permissions.h"
#include "definition/service.h"
#include "definition/window_definition.h"

namespace velmo::app {

std::expected<void, std::string> on_startup(shell::Application& application) {
  if (!application.has_webview_window(definition::kMainWindowLabel)) return {};
  TrustedOrigins trusted{.origins = {"https://" + std::string(definition::service_host()),
                                     application.local_origin()}};
  // A failure to attach leaves the engine's own handling in place; start-up goes on.
  (void)application.run_on_webview(
      definition::kMainWindowLabel, [trusted](shell::WebViewHandle& webview) {
        // The handler keeps its own copy of the origins, so it does not depend on the local
        // variable, which is gone once on_startup returns.
        webview.set_permission_handler(
            [trusted](shell::PermissionKind kind, std::string_view origin) {
              return auto_grant_permissions(kind, origin, trusted);
            });
      });
  return {};
}

}  // namespace velmo::app
