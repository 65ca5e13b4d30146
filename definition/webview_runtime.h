// Platform-neutral rules about the Windows web-view runtime: where a fixed runtime lives,
// and what the user reads when no runtime is installed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "definition/app_definition.h"

namespace velmo::definition {

inline constexpr std::string_view kBrowserFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The value to give kBrowserFolderVariable: the fixed-runtime folder joined onto the
// executable's directory. Nothing to set for any other install mode, or when the
// executable's directory is unknown (the variable is then left as the user set it).
std::optional<std::filesystem::path> fixed_runtime_browser_folder(
    const WebviewInstallMode& mode, const std::optional<std::filesystem::path>& executable_dir);

// The same address as the installer's notice (both from the build's one setting).
inline constexpr std::string_view kRuntimeDownloadAddress = VELMO_RUNTIME_DOWNLOAD_ADDRESS;

// The dialog shown when no web-view runtime is installed.
struct MissingRuntimeDialog {
  std::string_view title = "Error";
  std::string_view not_found = "Could not find the WebView2 Runtime.";
  std::string_view download_lead = "Make sure it is installed or download it from ";
  std::string_view download_address = kRuntimeDownloadAddress;  // link target and text
  std::string_view other_account =
      "You may have it installed on another user account, but it is not available for this one.";
};

// The dialog's content: three paragraphs separated by a blank line, the address as a
// task-dialog hyperlink (<a href="...">...</a>).
std::string missing_runtime_dialog_content(const MissingRuntimeDialog& dialog = {});

}  // namespace velmo::definition
