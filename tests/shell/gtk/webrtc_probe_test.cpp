// The WebRTC probe of the installed WebKitGTK, and its answer kept per installed engines.
#include "shell/gtk/webrtc_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velmo::shell::gtk {
namespace {

bool has_feature(std::string_view identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    found =
        found || identifier == webkit_feature_get_identifier(webkit_feature_list_get(features, i));
  }
  webkit_feature_list_unref(features);
  return found;
}

// Debian 13's WebKitGTK is built without WebRTC.
TEST(WebRtcProbe, DebiansWebKitGtkHasNoWebRtc) {
  const std::string version = webkit_version();
  EXPECT_TRUE(version.starts_with("2.54.")) << version;
  EXPECT_FALSE(webkit_has_webrtc()) << "WebKitGTK " << version;
  // The list the probe reads is the engine's full list, not an empty one: features of every
  // build are there.
  EXPECT_TRUE(has_feature("MediaSource"));
  EXPECT_TRUE(has_feature("MediaDevices"));
}

class RecordedAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("velmo-webrtc-probe-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  bool answer(const EngineVersions& installed, bool probed) {
    return recorded_webrtc_answer(file(), installed, [&] {
      ++probes_;
      return probed;
    });
  }
  std::filesystem::path file() const { return folder_ / "cache" / "engine-probe"; }

  std::filesystem::path folder_;
  int probes_ = 0;
};

TEST_F(RecordedAnswer, TheEngineIsProbedOncePerInstalledVersions) {
  const EngineVersions installed{"2.54.5", "1234-5678-99"};
  EXPECT_TRUE(answer(installed, true));
  EXPECT_EQ(probes_, 1);
  // The next start reuses the answer, whatever a probe would say now.
  EXPECT_TRUE(answer(installed, false));
  EXPECT_EQ(probes_, 1);
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".partial"));

  // Another version of either engine, or chromium removed: probed again.
  EXPECT_FALSE(answer({"2.54.6", "1234-5678-99"}, false));
  EXPECT_EQ(probes_, 2);
  EXPECT_TRUE(answer({"2.54.6", "1234-5678-100"}, true));
  EXPECT_EQ(probes_, 3);
  EXPECT_FALSE(answer({"2.54.6", std::nullopt}, false));
  EXPECT_EQ(probes_, 4);
  EXPECT_FALSE(answer({"2.54.6", std::nullopt}, true));
  EXPECT_EQ(probes_, 4);
}

TEST_F(RecordedAnswer, ADamagedOrOversizedRecordIsProbedAgain) {
  const EngineVersions installed{"2.54.5", std::nullopt};
  std::filesystem::create_directories(file().parent_path());
  for (const std::string& text : {std::string("damaged"), std::string(8192, 'x'), std::string()}) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
    const int before = probes_;
    EXPECT_FALSE(answer(installed, false));
    EXPECT_EQ(probes_, before + 1) << text.size();
    EXPECT_FALSE(answer(installed, true)) << "the new record is used";
    EXPECT_EQ(probes_, before + 1);
  }
}

TEST_F(RecordedAnswer, ARecordThatCannotBeWrittenLeavesTheAnswer) {
  // The cache folder is a file: nothing can be written under it.
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "cache") << "not a folder";
  EXPECT_TRUE(answer({"2.54.5", std::nullopt}, true));
  EXPECT_TRUE(answer({"2.54.5", std::nullopt}, true));
  EXPECT_EQ(probes_, 2);
}

}  // namespace
}  // namespace velmo::shell::gtk
