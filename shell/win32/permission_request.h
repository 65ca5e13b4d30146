// Turning the engine's permission requests (PermissionRequested) into the application's
// decision.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include "shell/policy/permission.h"

namespace velmo::shell::win32 {

PermissionKind permission_kind(COREWEBVIEW2_PERMISSION_KIND kind);

// Asks `handler` about the request, by its kind and the requesting page's origin. An allowed
// request is granted for this once only (never kept in the profile, where later requests would
// no longer reach the handler); any other is left to the engine's own prompt.
HRESULT decide_permission_request(ICoreWebView2PermissionRequestedEventArgs* request,
                                  const PermissionHandler& handler);

}  // namespace velmo::shell::win32
