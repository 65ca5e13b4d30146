// Every DevTools method and event this backend uses, named in one place, so that a browser
// update that changes one is found here. The protocol marks some as experimental: they may
// change or go between browser releases, so each has a test against the real browser.
#pragma once

#include <string_view>

namespace velmo::shell::chromium::devtools {

// Stable methods and events.
inline constexpr std::string_view kBrowserGetVersion = "Browser.getVersion";
inline constexpr std::string_view kBrowserClose = "Browser.close";
inline constexpr std::string_view kTargetCreateTarget = "Target.createTarget";
inline constexpr std::string_view kTargetGetTargets = "Target.getTargets";
inline constexpr std::string_view kTargetSetAutoAttach = "Target.setAutoAttach";
inline constexpr std::string_view kTargetAttachedToTarget = "Target.attachedToTarget";
inline constexpr std::string_view kTargetDetachedFromTarget = "Target.detachedFromTarget";
inline constexpr std::string_view kTargetSetDiscoverTargets = "Target.setDiscoverTargets";
inline constexpr std::string_view kTargetTargetCrashed = "Target.targetCrashed";
inline constexpr std::string_view kTargetTargetCreated = "Target.targetCreated";
inline constexpr std::string_view kTargetTargetInfoChanged = "Target.targetInfoChanged";
inline constexpr std::string_view kTargetTargetDestroyed = "Target.targetDestroyed";
inline constexpr std::string_view kTargetCloseTarget = "Target.closeTarget";
inline constexpr std::string_view kTargetActivateTarget = "Target.activateTarget";
inline constexpr std::string_view kPageEnable = "Page.enable";
inline constexpr std::string_view kPageNavigate = "Page.navigate";
inline constexpr std::string_view kPageFrameNavigated = "Page.frameNavigated";
inline constexpr std::string_view kPageFrameDetached = "Page.frameDetached";
inline constexpr std::string_view kPageAddScriptToEvaluateOnNewDocument =
    "Page.addScriptToEvaluateOnNewDocument";
inline constexpr std::string_view kRuntimeEnable = "Runtime.enable";
inline constexpr std::string_view kRuntimeEvaluate = "Runtime.evaluate";
inline constexpr std::string_view kRuntimeCallFunctionOn = "Runtime.callFunctionOn";
inline constexpr std::string_view kRuntimeRunIfWaitingForDebugger =
    "Runtime.runIfWaitingForDebugger";
inline constexpr std::string_view kRuntimeExecutionContextCreated =
    "Runtime.executionContextCreated";
inline constexpr std::string_view kRuntimeExecutionContextDestroyed =
    "Runtime.executionContextDestroyed";
inline constexpr std::string_view kRuntimeExecutionContextsCleared =
    "Runtime.executionContextsCleared";
inline constexpr std::string_view kFetchEnable = "Fetch.enable";
inline constexpr std::string_view kFetchRequestPaused = "Fetch.requestPaused";
inline constexpr std::string_view kFetchFulfillRequest = "Fetch.fulfillRequest";
inline constexpr std::string_view kFetchFailRequest = "Fetch.failRequest";
inline constexpr std::string_view kFetchContinueRequest = "Fetch.continueRequest";

// Experimental methods, events and parameters.
namespace experimental {
inline constexpr std::string_view kBrowserSetPermission = "Browser.setPermission";
inline constexpr std::string_view kBrowserSetWindowBounds = "Browser.setWindowBounds";
inline constexpr std::string_view kBrowserGetWindowForTarget = "Browser.getWindowForTarget";
inline constexpr std::string_view kBrowserGetWindowBounds = "Browser.getWindowBounds";
inline constexpr std::string_view kRuntimeAddBinding = "Runtime.addBinding";
// Used by the tests only, to crash a page's process.
inline constexpr std::string_view kPageCrash = "Page.crash";
inline constexpr std::string_view kRuntimeBindingCalled = "Runtime.bindingCalled";
// Parameters of Page.addScriptToEvaluateOnNewDocument: the isolated world the script runs in,
// and running it at once in documents already there.
inline constexpr std::string_view kWorldNameParameter = "worldName";
inline constexpr std::string_view kRunImmediatelyParameter = "runImmediately";
// Parameter of Fetch.requestPaused: set when the request follows a server's redirect.
inline constexpr std::string_view kRedirectedRequestIdParameter = "redirectedRequestId";
// Downloads: where the browser writes them, and its reports of them.
inline constexpr std::string_view kBrowserSetDownloadBehavior = "Browser.setDownloadBehavior";
inline constexpr std::string_view kBrowserDownloadWillBegin = "Browser.downloadWillBegin";
inline constexpr std::string_view kBrowserDownloadProgress = "Browser.downloadProgress";
inline constexpr std::string_view kBrowserCancelDownload = "Browser.cancelDownload";
}  // namespace experimental

}  // namespace velmo::shell::chromium::devtools
