/*
 * Covers two rules about the WebView2 runtime: which browser folder the engine is pointed to, and
 * what the user reads when no runtime is found. The folder is derived from the install mode and
 * the executable's directory, and is absent unless both supply what it needs.
 */
#include "definition/webview_runtime.h"

#include <gtest/gtest.h>

namespace velmo::definition {
namespace {

using std::filesystem::path;

TEST(FixedRuntimeRule, PointsTheEngineBesideTheExecutableOnlyForAFixedRuntime) {
  const std::optional<path> exe_dir = path("/apps/velmo");
  // The runtime path is relative and gets joined to the executable's directory. With no such
  // directory, as in the next check, there is nothing to join it to and the result is empty.
  EXPECT_EQ(fixed_runtime_browser_folder(FixedRuntime{path("runtime/148")}, exe_dir),
            path("/apps/velmo/runtime/148"));
  EXPECT_EQ(fixed_runtime_browser_folder(FixedRuntime{path("runtime")}, std::nullopt),
            std::nullopt);
  // Each mode is wrapped by hand because a braced list in a range-for needs one common element
  // type.
  for (const WebviewInstallMode& mode :
       {WebviewInstallMode(DownloadBootstrapper{}), WebviewInstallMode(EmbedBootstrapper{}),
        WebviewInstallMode(OfflineInstaller{}), WebviewInstallMode(SkipInstall{})}) {
    EXPECT_EQ(fixed_runtime_browser_folder(mode, exe_dir), std::nullopt) << mode.index();
  }
}

TEST(FixedRuntimeRule, SetsNothingForThisApplication) {
  auto definition = build_app_definition("app.velmo.work");
  ASSERT_TRUE(definition.has_value()) << definition.error();
  // A directory is passed on purpose, so an empty result can come only from the install mode.
  EXPECT_EQ(fixed_runtime_browser_folder(definition->bundle.webview_install_mode, path("/apps")),
            std::nullopt);
}

TEST(MissingRuntimeDialog, HasThreeParagraphsWithTheDownloadLink) {
  const MissingRuntimeDialog dialog;
  EXPECT_EQ(dialog.title, "Error");
  // Paragraphs are split by a blank line. The download address occurs twice, as link target and as
  // visible text, and both have to match.
  EXPECT_EQ(missing_runtime_dialog_content(),
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from "
            "<a href=\"https://developer.microsoft.com/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/microsoft-edge/webview2/</a>\n\n"
            "You may have it installed on another user account, but it is not available for "
            "this one.");
}

}  // namespace
}  // namespace velmo::definition
