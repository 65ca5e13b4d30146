// The task dialog shown when no WebView2 runtime can be found.
#pragma once

namespace velmo::shell::win32 {

// Modal, without an owner window; returns when the user closed it. The download link opens
// in the user's browser.
void show_missing_runtime_dialog();

}  // namespace velmo::shell::win32
