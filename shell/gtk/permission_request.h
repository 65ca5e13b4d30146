// Turning the engine's permission requests into the application's decision.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "shell/permission.h"

namespace velmo::shell::gtk {

// True when `handler` allows every kind the request asks for (a request for camera and
// microphone together asks for both). `page_uri` is the requesting page's address.
bool decide_permission_request(WebKitPermissionRequest* request, std::string_view page_uri,
                               const PermissionHandler& handler);

}  // namespace velmo::shell::gtk
