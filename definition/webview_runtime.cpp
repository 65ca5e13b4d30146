/*
 * Joins a fixed runtime's folder onto the executable's directory, and assembles the text of the
 * missing-runtime dialog from its parts.
 */
#include "definition/webview_runtime.h"

namespace velmo::definition {

std::optional<std::filesystem::path> fixed_runtime_browser_folder(
    const WebviewInstallMode& mode, const std::optional<std::filesystem::path>& executable_dir) {
  const auto* fixed = std::get_if<FixedRuntime>(&mode);
  if (fixed == nullptr || !executable_dir) return std::nullopt;
  // An absolute folder would replace the executable's directory, as operator/ does for
  // std::filesystem::path.
  return *executable_dir / fixed->folder;
}

std::string missing_runtime_dialog_content(const MissingRuntimeDialog& dialog) {
  const std::string address(dialog.download_address);
  return std::string(dialog.not_found) + "\n\n" + std::string(dialog.download_lead) + "<a href=\"" +
         address + "\">" + address + "</a>\n\n" + std::string(dialog.other_account);
}

}  // namespace velmo::definition
