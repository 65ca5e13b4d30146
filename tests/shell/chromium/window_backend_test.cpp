// The browser window as the backend contract sees it: what is answered from the browser's
// reports, what is asked of the browser (the commands written on the session), and what the
// protocol cannot do.
#include "shell/chromium/window_backend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::shell::chromium {
namespace {

using nlohmann::json;

// Runs the window backend against a session that writes into a string instead of to a browser.
// Nothing ever answers, so a test sees just what the backend decides by itself and what it would
// send. The members' order matters: the session's writer appends to written_, and the window is
// built on the session, so each must be constructed after what it uses.
class WindowBackendTest : public testing::Test {
 protected:
  // The commands written so far, each as its JSON.
  std::vector<json> commands() const {
    std::vector<json> parsed;
    std::string::size_type start = 0;
    // A zero byte ends each message, so two commands are stored as {..}\0{..}\0 and give two
    // entries. Text after the last zero byte would be left out.
    for (auto end = written_.find('\0'); end != std::string::npos;
         start = end + 1, end = written_.find('\0', start)) {
      parsed.push_back(json::parse(written_.substr(start, end - start)));
    }
    return parsed;
  }

  std::string written_;
  DevToolsSession devtools_{[this](std::string bytes) { written_ += bytes; }};
  ChromiumWindowBackend window_{devtools_};
};

TEST_F(WindowBackendTest, BeforeTheBrowserReportedTheWindowNothingIsAskedOrMadeUp) {
  EXPECT_EQ(window_.inner_size().error().kind, BackendError::Kind::kFailed);
  EXPECT_EQ(window_.outer_size().error().kind, BackendError::Kind::kFailed);
  EXPECT_EQ(window_.outer_position().error().kind, BackendError::Kind::kFailed);
  EXPECT_EQ(window_.toggle_maximize().error().kind, BackendError::Kind::kFailed);
  EXPECT_EQ(window_.close().error().kind, BackendError::Kind::kFailed);
  EXPECT_EQ(window_.run_edit_command(EditCommand::kCopy).error().kind, BackendError::Kind::kFailed);
  // Closing and editing must fail before a command is written, not after: without a target or
  // session there is nothing to address it to.
  EXPECT_TRUE(written_.empty());
}

// The browser has reported nothing here either, yet the answer is kUnsupported and not kFailed: a
// caller can tell what will never work from what may work later.
TEST_F(WindowBackendTest, WhatTheProtocolCannotDoIsUnsupported) {
  EXPECT_EQ(window_.inner_position().error().kind, BackendError::Kind::kUnsupported);
  EXPECT_EQ(window_.theme().error().kind, BackendError::Kind::kUnsupported);
  EXPECT_EQ(window_.current_monitor().error().kind, BackendError::Kind::kUnsupported);
  EXPECT_EQ(window_.toggle_devtools().error().kind, BackendError::Kind::kUnsupported);
}

TEST_F(WindowBackendTest, ReportsAreAnsweredAndStatesAskedOfTheBrowser) {
  // Set by hand in place of the browser's reports. Each identifier serves other commands: the
  // window id the state changes, the session the edit command, the target id the closing.
  window_.target_id = "T1";
  window_.session = "S1";
  window_.reported().title = "Sign in";
  window_.reported().window_id = 7;
  window_.reported().inner = PixelSize{1280, 800};
  // The outer height is 87 more than the inner and the position is not zero, so mixing up the
  // window and its page would show in the checks below.
  window_.reported().outer = PixelRect{.position = {10, 20}, .size = {1280, 887}};
  EXPECT_EQ(window_.title().value(), "Sign in");
  EXPECT_EQ(window_.webview_size().value(), (PixelSize{1280, 800}));
  EXPECT_EQ(window_.webview_position().value(), (PixelPoint{0, 0}));
  EXPECT_EQ(window_.outer_position().value(), (PixelPoint{10, 20}));

  // The state changes at once, with no answer from the browser. The second toggle depends on that:
  // it reads maximized as true and so asks for "normal".
  ASSERT_TRUE(window_.toggle_maximize());
  EXPECT_TRUE(window_.state()->maximized);
  ASSERT_TRUE(window_.toggle_maximize());
  EXPECT_FALSE(window_.state()->maximized);
  ASSERT_TRUE(window_.toggle_fullscreen());
  ASSERT_TRUE(window_.minimize());
  EXPECT_TRUE(window_.state()->minimized);
  ASSERT_TRUE(window_.run_edit_command(EditCommand::kSelectAll));
  ASSERT_TRUE(window_.close());

  const auto sent = commands();
  // Four state changes, one edit command and one close. The title, size and position were answered
  // from the reports and wrote nothing.
  ASSERT_EQ(sent.size(), 6u);
  const char* states[] = {"maximized", "normal", "fullscreen", "minimized"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(states[i]);
    EXPECT_EQ(sent[i]["method"], "Browser.setWindowBounds");
    EXPECT_EQ(sent[i]["params"]["windowId"], 7);
    // The whole object is compared, so windowState must stand alone; the protocol does not allow a
    // position or size together with the maximized, minimized or fullscreen state.
    EXPECT_EQ(sent[i]["params"]["bounds"], (json{{"windowState", states[i]}}));
  }
  EXPECT_EQ(sent[4]["method"], "Runtime.evaluate");
  EXPECT_EQ(sent[4]["sessionId"], "S1");
  EXPECT_EQ(sent[4]["params"]["expression"], "document.execCommand('selectAll')");
  EXPECT_EQ(sent[5]["method"], "Target.closeTarget");
  EXPECT_EQ(sent[5]["params"]["targetId"], "T1");
}

// The names go into the script as document.execCommand knows them, including the capital in
// "selectAll".
TEST(EditCommandScript, NamesTheDocumentCommand) {
  const std::pair<EditCommand, const char*> cases[] = {
      {EditCommand::kCopy, "copy"},   {EditCommand::kCut, "cut"},
      {EditCommand::kPaste, "paste"}, {EditCommand::kSelectAll, "selectAll"},
      {EditCommand::kUndo, "undo"},   {EditCommand::kRedo, "redo"}};
  for (const auto& [command, name] : cases) {
    EXPECT_EQ(edit_command_script(command), std::string("document.execCommand('") + name + "')");
  }
}

}  // namespace
}  // namespace velmo::shell::chromium
