/*
 * Builds an error task dialog from the shared dialog texts and blocks until it is closed, while a
 * callback opens clicked links through the shell.
 */
#include "shell/win32/missing_runtime_dialog.h"

#include <windows.h>
// windows.h first: the shell and common-control headers need its types.
#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "definition/webview_runtime.h"
#include "shell/win32/wide_text.h"

namespace velmo::shell::win32 {
namespace {

HRESULT CALLBACK on_dialog_event(HWND, UINT notification, WPARAM, LPARAM lparam, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED) {
    // For this notification lparam points to the link's target text, which the shell opens with
    // the program registered for it.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(lparam), nullptr, nullptr,
                  SW_SHOWNORMAL);
  }
  return S_OK;
}

}  // namespace

void show_missing_runtime_dialog() {
  const definition::MissingRuntimeDialog dialog;
  // Both strings must live until TaskDialogIndirect returns, since config holds only pointers into
  // them.
  const std::wstring title = to_wide(dialog.title);
  const std::wstring content = to_wide(definition::missing_runtime_dialog_content(dialog));

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof(config);
  // Without the hyperlink flag, link markup in the content would appear as plain text.
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  config.pfCallback = &on_dialog_event;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace velmo::shell::win32
