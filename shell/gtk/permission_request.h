// Turning the engine's permission requests into the application's decision.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>
#include <vector>

#include "shell/policy/permission.h"

namespace velmo::shell::gtk {

// The kinds a request asks for (camera and microphone together are two).
std::vector<PermissionKind> permission_kinds(WebKitPermissionRequest* request);

// Requests a browser asks the user about: media capture (camera, microphone, screen),
// location and notifications. Others keep the engine's own handling.
bool is_asked_of_user(WebKitPermissionRequest* request);

// True when `handler` allows every kind the request asks for (a request for camera and
// microphone together asks for both). `page_uri` is the requesting page's address.
bool decide_permission_request(WebKitPermissionRequest* request, std::string_view page_uri,
                               const PermissionHandler& handler);

}  // namespace velmo::shell::gtk
