// Downloads in the real browser: denied by default; when allowed, written by the browser under
// their id in the profile's staging folder only and moved by the shell into the download
// folder under the suggested name made safe, never over a file there; a download the rules
// refuse is cancelled. Nothing is ever written where the page or the browser's own settings
// would have put it (the browser's HOME).
#include "shell/chromium/downloads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/chromium/devtools_methods.h"
#include "shell/policy/download_name.h"
#include "tests/shell/chromium/intercepted_pages.h"
#include "tests/shell/chromium/test_browser.h"

namespace velmo::shell::chromium {
namespace {

// A stray copy in the browser's HOME is recognised by this text, whatever name the browser gave
// it.
const std::string kBody = "the file's contents\n";

// Errors go into an error code instead of being thrown: a folder that does not exist gives an
// empty list, and an error on the way ends the walk with the files found so far.
std::vector<std::filesystem::path> files_under(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  return files;
}

// Read in binary, so the bytes compare exactly. A file that cannot be opened reads as an empty
// string.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The move into the download folder never replaces what is there: a file, or a link (even one
// to nowhere, which the browser's settings could have been aimed through).
TEST(MoveDownload, TakesTheFirstNameNothingHoldsAndReplacesNothing) {
  // The process id keeps test processes running side by side apart; the removal clears what an
  // earlier run with the same id left.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("velmo-move-download-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "staging");
  std::filesystem::create_directories(folder / "Downloads");
  std::ofstream(folder / "Downloads" / "a.txt") << "first";
  // The link's target does not exist, so std::filesystem::exists, which follows links, would call
  // this name free. The move has to see the link itself.
  std::filesystem::create_symlink(folder / "nowhere", folder / "Downloads" / "a (1).txt");
  struct Case {
    std::string name;
    std::string saved;
  };
  // The rounds build on each other. In the first, "a.txt" is held by the file and "a (1).txt" by
  // the link, so "a (2).txt" is taken; in the second that name is held too, which gives "a
  // (3).txt"; "b.txt" is free and stays as it is.
  for (const auto& [name, saved] :
       std::vector<Case>{{"a.txt", "a (2).txt"}, {"a.txt", "a (3).txt"}, {"b.txt", "b.txt"}}) {
    SCOPED_TRACE(name);
    // Staged anew in each round because the move takes the file away. The text names the expected
    // target, so a mix-up between rounds would show in the contents.
    std::ofstream(folder / "staging" / "guid") << "new " << saved;
    const auto moved = move_download(folder / "staging" / "guid", folder / "Downloads", name);
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, folder / "Downloads" / saved);
    EXPECT_EQ(contents(*moved), "new " + saved);
    EXPECT_FALSE(std::filesystem::exists(folder / "staging" / "guid"));
  }
  EXPECT_EQ(contents(folder / "Downloads" / "a.txt"), "first");
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "Downloads" / "a (1).txt"));
  // Had a move written through the link, this file would now exist.
  EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
  // Nothing to move: an error, nothing made.
  EXPECT_FALSE(move_download(folder / "staging" / "gone", folder / "Downloads", "c.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Downloads" / "c.txt"));
  std::filesystem::remove_all(folder);
}

// Runs a download from the click to its end in a real browser whose pages PageServer answers. A
// test calls start_with, which returns once an end was reported or a check in it failed, and then
// reads ended_ and the folders.
class DownloadsTest : public BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // Both paths are built from members of the base fixture, so its SetUp goes first.
    staging_ = download_staging_folder(launch_.profile);
    destination_ = folder_ / "user" / "Downloads";
    std::filesystem::create_directories(destination_);
  }
  // A page that downloads a file the server names `suggested`.
  void start_with(const std::string& suggested, Downloads::Rules rules, bool allow) {
    // The profile folder is made by its own function before the staging folder; otherwise
    // create_directories would make it on the way, as just another missing parent. A failed
    // assertion here leaves start_with alone, not the test that called it.
    ASSERT_TRUE(make_profile_folder(launch_.profile));
    std::filesystem::create_directories(staging_);
    start();
    interception_.emplace(browser_->devtools());
    // The attachment disposition makes the browser download the answer instead of showing it, and
    // its filename is the suggestion under test.
    server_.emplace(
        *interception_,
        std::map<std::string, InterceptedPage>{
            {"https://service.test/", {"<a id=file href='/file'>file</a>"}},
            {"https://service.test/file",
             {kBody,
              {},
              {{"Content-Type", "application/octet-stream"},
               {"Content-Disposition", "attachment; filename=\"" + suggested + "\""}}}}});
    interception_->add(server_->server());
    // Replaces whatever ended callback the caller passed, which is why tests set no more than
    // admit.
    rules.ended = [this](const Downloads::Ended& ended) { ended_.push_back(ended); };
    downloads_.emplace(browser_->devtools(), staging_, destination_, std::move(rules));

    // Download behaviour is settled before a page is opened, so no download can start under
    // another setting. The callback writes to this local variable, hence the wait before going on.
    std::optional<CommandResult> set;
    if (allow) {
      downloads_->allow([&](CommandResult r) { set = std::move(r); });
    } else {
      deny_downloads(browser_->devtools(), [&](CommandResult r) { set = std::move(r); });
    }
    run_until([&] { return set.has_value(); });
    ASSERT_TRUE(set && *set) << (set ? set->error().message : "no answer");
    std::optional<std::expected<void, std::string>> enabled;
    // Has to be in force before the target is created: service.test is made up, and its first
    // request must already reach the handler added above.
    interception_->enable({{"https://service.test/*", ""}},
                          [&](std::expected<void, std::string> done) { enabled = done; });
    run_until([&] { return enabled.has_value(); });
    ASSERT_TRUE(enabled && *enabled);
    const auto created = call(devtools::kTargetCreateTarget, {{"url", "https://service.test/"}});
    ASSERT_TRUE(created) << created.error().message;
    // With flatten, the page's messages travel over the same connection, marked with the session
    // id that evaluate is given below.
    const auto attached =
        call("Target.attachToTarget", {{"targetId", (*created)["targetId"]}, {"flatten", true}});
    ASSERT_TRUE(attached) << attached.error().message;
    session_ = (*attached)["sessionId"].get<std::string>();
    // The target exists before its document has loaded, so the link is asked for until it is
    // there; clicking earlier would fail on null.
    ask_until(
        [&] { return evaluate("String(!!document.getElementById('file'))", session_) == "true"; });
    // The click itself returns undefined; the trailing 1 gives the evaluation a plain value.
    evaluate("document.getElementById('file').click(); 1", session_);
    run_until([&] { return !ended_.empty(); });
  }
  // Nothing anywhere in the browser's HOME (where its own settings would save).
  void expect_nothing_in_home() {
    for (const auto& file : files_under(home())) {
      EXPECT_NE(contents(file), kBody) << file << " holds the download";
    }
  }

  std::filesystem::path staging_;
  std::filesystem::path destination_;
  // The page server holds a reference to the interception, so it is declared after it and
  // destroyed before it.
  std::optional<RequestInterception> interception_;
  std::optional<PageServer> server_;
  std::optional<Downloads> downloads_;
  // Filled by the ended callback while the loop runs, for refused and denied downloads as well as
  // saved ones.
  std::vector<Downloads::Ended> ended_;
  std::string session_;
};

TEST_F(DownloadsTest, ByDefaultADownloadIsDeniedAndNothingIsWritten) {
  start_with("report.txt", {}, false);
  ASSERT_EQ(ended_.size(), 1u);
  EXPECT_FALSE(ended_[0].saved);
  // A denied download still reports an end, with a problem and no saved path.
  EXPECT_EQ(ended_[0].problem, "cancelled");
  EXPECT_TRUE(files_under(destination_).empty());
  EXPECT_TRUE(files_under(staging_).empty());
  expect_nothing_in_home();
  close_and_wait();
}

TEST_F(DownloadsTest, AnAllowedDownloadIsMovedUnderItsSafeNameNeverOverAFile) {
  std::ofstream(destination_ / "hidden report.txt") << "the user's own file";
  // The name changes in two steps: "..hidden report.txt" is reported as "hidden report.txt", and
  // as the user's file holds that name, the download is saved as "hidden report (1).txt". The
  // reported name stays without the number; the saved path carries it.
  start_with("..hidden report.txt", {}, true);
  ASSERT_EQ(ended_.size(), 1u);
  ASSERT_TRUE(ended_[0].saved) << ended_[0].problem;
  EXPECT_EQ(ended_[0].name, "hidden report.txt");
  EXPECT_EQ(*ended_[0].saved, destination_ / "hidden report (1).txt");
  EXPECT_EQ(contents(destination_ / "hidden report (1).txt"), kBody);
  EXPECT_EQ(contents(destination_ / "hidden report.txt"), "the user's own file");
  EXPECT_TRUE(files_under(staging_).empty());
  expect_nothing_in_home();
  close_and_wait();
}

TEST_F(DownloadsTest, TheSuggestedNameIsMadeSafeByTheSharedRules) {
  // The browser keeps a name of 254 bytes; the shared rules shorten it before its extension.
  const std::string suggested = std::string(250, 'a') + ".txt";
  // The expected name comes from the shared function itself, so this checks that downloads go
  // through it, not how it shortens. The assertion below makes sure the 254-byte name really is
  // changed; otherwise the test would prove nothing.
  const std::string safe = safe_download_name(suggested);
  ASSERT_NE(safe, suggested);
  start_with(suggested, {}, true);
  ASSERT_EQ(ended_.size(), 1u);
  ASSERT_TRUE(ended_[0].saved) << ended_[0].problem;
  EXPECT_EQ(*ended_[0].saved, destination_ / safe);
  EXPECT_TRUE(safe.ends_with(".txt")) << safe;
  EXPECT_EQ(contents(destination_ / safe), kBody);
  close_and_wait();
}

TEST_F(DownloadsTest, ADownloadTheRulesRefuseIsCancelled) {
  // Filled from inside the admit callback, so it is declared here, where it outlives the browser's
  // run.
  std::vector<Downloads::Started> asked;
  // Downloads are allowed in the browser, so the refusal can come from admit alone. It is asked
  // once, with the address and the suggested name.
  start_with("report.txt",
             {.admit =
                  [&](const Downloads::Started& started) {
                    asked.push_back(started);
                    return false;
                  },
              .ended = nullptr},
             true);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].url, "https://service.test/file");
  EXPECT_EQ(asked[0].name, "report.txt");
  ASSERT_EQ(ended_.size(), 1u);
  // A different word from the "cancelled" of a download denied by default, so the two can be told
  // apart.
  EXPECT_EQ(ended_[0].problem, "refused");
  EXPECT_TRUE(files_under(destination_).empty());
  expect_nothing_in_home();
  close_and_wait();
}

}  // namespace
}  // namespace velmo::shell::chromium
