/*
 * Maps the engine's permission kind to the application's own, asks the handler with that kind and
 * the requester's origin, and writes a state back only for an allowance. Every other path leaves
 * the request's state untouched, so the engine goes on as if no host had listened.
 */
#include "shell/win32/permission_request.h"

#include "shell/win32/com_ptr.h"
#include "shell/win32/engine_origin.h"
#include "shell/win32/wide_text.h"
#include "support/log/log.h"

namespace velmo::shell::win32 {

PermissionKind permission_kind(COREWEBVIEW2_PERMISSION_KIND kind) {
  switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
      return PermissionKind::kMicrophone;
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
      return PermissionKind::kCamera;
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
      return PermissionKind::kGeolocation;
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
      return PermissionKind::kNotifications;
    case COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION:
      return PermissionKind::kUnknown;
    default:
      // Kinds without a case of their own still reach the handler, as kOther, so a kind added by a
      // newer engine needs no change here to be asked about.
      return PermissionKind::kOther;
  }
}

HRESULT decide_permission_request(ICoreWebView2PermissionRequestedEventArgs* request,
                                  const PermissionHandler& handler) {
  if (!request || !handler) return S_OK;
  COREWEBVIEW2_PERMISSION_KIND kind{};
  if (HRESULT r = request->get_PermissionKind(&kind); FAILED(r)) return r;
  LPWSTR address = nullptr;
  request->get_Uri(&address);
  const std::string origin = address_origin(take(address));
  if (handler(permission_kind(kind), origin) != PermissionDecision::kAllow) {
    return S_OK;  // the engine's own prompt
  }
  // The engine keeps a host's decision in the profile unless told otherwise, and later
  // requests would then never reach the access table: each is asked anew.
  auto kept = query<ICoreWebView2PermissionRequestedEventArgs3>(
      request, IID_ICoreWebView2PermissionRequestedEventArgs3);
  // The opt-out must succeed before the state is set to allow. If the interface is absent or the
  // call fails, the request falls back to the engine's prompt, although the handler allowed it.
  if (!kept || FAILED(kept->put_SavesInProfile(FALSE))) {
    log::warning("a permission could not be kept out of the profile; not granted");
    return S_OK;
  }
  return request->put_State(COREWEBVIEW2_PERMISSION_STATE_ALLOW);
}

}  // namespace velmo::shell::win32
