/*
 * Checks how the path of a browser executable becomes an identity for the installed build.
 * build_file first maps a launcher to the program it starts; installed_build then gives an
 * identity that stays equal while the file does and changes when the file is replaced, or nothing
 * when there is no regular file.
 */
#include "shell/chromium/installed_build.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "shell/chromium/browser_process.h"
#include "shell/policy/engine_probe_record.h"

namespace velmo::shell::chromium {
namespace {

namespace fs = std::filesystem;

// One launcher path is translated; the other path comes back unchanged.
TEST(InstalledBuild, DebiansLauncherStandsForTheBrowserItStarts) {
  EXPECT_EQ(build_file("/usr/bin/chromium"), "/usr/lib/chromium/chromium");
  EXPECT_EQ(build_file("/opt/other/chromium"), "/opt/other/chromium");
}

TEST(InstalledBuild, AnUpdateThatReplacesTheFileIsAnotherBuild) {
  const auto folder = fs::temp_directory_path() / ("velmo-build-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const auto browser = folder / "chromium";
  std::ofstream(browser) << "build one";
  const auto first = installed_build(browser);
  ASSERT_TRUE(first);
  EXPECT_EQ(installed_build(browser), first) << "the same file, the same build";
  // As a package update does: a new file renamed over the old one, here of the same size.
  std::ofstream(folder / "chromium.new") << "build two";
  // A rename puts a different file under the old name. Both texts are nine bytes long, so the size
  // alone cannot show the change.
  fs::rename(folder / "chromium.new", browser);
  const auto second = installed_build(browser);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // The identity fits the engine-probe record, so the record reads back.
  const EngineProbeRecord record{{"2.54.0", *second}, false};
  // A round trip through text: an identity with characters the record's format cannot hold would
  // not come back equal.
  EXPECT_EQ(parse_record(record_text(record)), record);

  fs::remove_all(folder);
  EXPECT_EQ(installed_build(browser), std::nullopt) << "removed";
  EXPECT_EQ(installed_build(folder.parent_path()), std::nullopt) << "a folder";
}

TEST(InstalledBuild, TheInstalledChromiumHasOne) {
  const auto chromium = locate_chromium(std::nullopt);
  ASSERT_TRUE(chromium) << chromium.error() << " (scripts/deps installs it)";
  EXPECT_TRUE(installed_build(*chromium)) << *chromium;
}

}  // namespace
}  // namespace velmo::shell::chromium
