// The options the WebView2 environment is created with: the engine's command line. MinGW
// cannot build the SDK's own implementation (it needs WRL), so this is a small one of ours.
#pragma once

#include <windows.h>
// windows.h first: WebView2.h needs its COM types.
#include <WebView2.h>

#include <string>

#include "shell/win32/com_ptr.h"

namespace velmo::shell::win32 {

ComPtr<ICoreWebView2EnvironmentOptions> make_environment_options(std::wstring browser_arguments);

}  // namespace velmo::shell::win32
