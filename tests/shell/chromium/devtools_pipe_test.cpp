// The pipe over real pipes, on a main context of the test's own: the test plays the browser at
// the other ends.
#include "shell/chromium/devtools_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace velmo::shell::chromium {
namespace {

using namespace std::string_literals;

// Holds the pipe under test and the browser's two ends in one thread. The context belongs to the
// test, so bytes from the browser are read only when the test iterates it, and a test can look at
// the state between two pieces.
struct Connection {
  GMainContext* context = g_main_context_new();
  FileDescriptor browser_writes;  // what the browser sends us
  FileDescriptor browser_reads;   // what we send the browser
  std::unique_ptr<DevToolsPipe> pipe;
  std::vector<std::string> closed;

  explicit Connection(std::size_t max_message = kDefaultMaxMessage) {
    int to_us[2], to_browser[2];
    EXPECT_EQ(::pipe2(to_us, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(to_browser, O_CLOEXEC), 0);
    // Index 0 of a pipe is its read end and 1 its write end. The browser's ends stay here and the
    // other two pass to DevToolsPipe. Neither side keeps a copy of the other's ends, so closing
    // one is seen at once as the end of the stream.
    browser_writes.reset(to_us[1]);
    browser_reads.reset(to_browser[0]);
    auto opened = DevToolsPipe::open(FileDescriptor(to_us[0]), FileDescriptor(to_browser[1]),
                                     max_message, context);
    EXPECT_TRUE(opened) << opened.error();
    pipe = std::move(*opened);
    pipe->session().on_closed([this](const std::string& reason) { closed.push_back(reason); });
  }
  ~Connection() {
    // The pipe has to go while its context is still held; left to the members' own destruction, it
    // would go only after the unref below.
    pipe.reset();
    g_main_context_unref(context);
  }
  template <typename Done>
  void run_until(Done done) {
    while (!done()) g_main_context_iteration(context, TRUE);
  }
  void browser_send(std::string_view bytes) {
    // A partial write counts as a failure too, so a test never goes on with half a message sent by
    // accident.
    ASSERT_EQ(::write(browser_writes.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  // Reads what we sent up to and with the next NUL (blocking: the bytes are there or coming).
  std::string browser_receive() {
    // Read byte by byte, so nothing after the NUL is consumed and a following message stays in the
    // pipe.
    std::string text;
    char c;
    while (::read(browser_reads.get(), &c, 1) == 1 && c != '\0') text.push_back(c);
    return text;
  }
};

TEST(DevToolsPipe, ACommandAndItsAnswerInPieces) {
  Connection connection;
  std::optional<CommandResult> answer;
  const auto id = connection.pipe->session().send("Browser.getVersion", {},
                                                  [&](CommandResult r) { answer = r; });
  const auto sent = nlohmann::json::parse(connection.browser_receive());
  EXPECT_EQ(sent["id"], id);
  EXPECT_EQ(sent["method"], "Browser.getVersion");
  const std::string reply =
      R"({"id":)" + std::to_string(id) + R"(,"result":{"product":"Chrome/156"}})" + "\0"s;
  // The first ten bytes end inside the JSON text and carry no NUL, so the pipe has to keep them
  // until the rest arrives.
  connection.browser_send(reply.substr(0, 10));
  // The first piece alone answers nothing.
  while (g_main_context_iteration(connection.context, FALSE)) {
  }
  EXPECT_FALSE(answer);
  connection.browser_send(reply.substr(10));
  connection.run_until([&] { return answer.has_value(); });
  // Two layers: the optional says that the callback ran, the result inside says whether the
  // command succeeded.
  ASSERT_TRUE(*answer);
  EXPECT_EQ((**answer)["product"], "Chrome/156");
  EXPECT_TRUE(connection.closed.empty());
}

TEST(DevToolsPipe, AWriteThePipeTakesInPartIsFinishedLater) {
  Connection connection;
  // A small pipe, so one command fills it many times over.
  ASSERT_GT(::fcntl(connection.browser_reads.get(), F_SETPIPE_SZ, 4096), 0);
  // 204800 bytes are fifty times the 4096 asked for, so the first write cannot take the whole
  // command and the remainder must be kept.
  const std::string big(200 * 1024, 'x');
  connection.pipe->session().send("Runtime.evaluate", {{"expression", big}}, nullptr);
  EXPECT_GT(connection.pipe->unwritten(), 0u) << "the pipe took everything at once";
  std::string received;
  char buffer[4096];
  // Reader and writer share this thread. A blocking read on an empty pipe would stop the loop that
  // lets the writer continue, so the two take turns instead.
  ASSERT_EQ(::fcntl(connection.browser_reads.get(), F_SETFL, O_NONBLOCK), 0);
  while (received.empty() || received.back() != '\0') {
    g_main_context_iteration(connection.context, FALSE);
    const ssize_t count = ::read(connection.browser_reads.get(), buffer, sizeof buffer);
    if (count > 0) received.append(buffer, static_cast<std::size_t>(count));
  }
  // Drops the NUL that ends the message, which is not part of the JSON.
  received.pop_back();
  EXPECT_EQ(nlohmann::json::parse(received)["params"]["expression"], big);
  EXPECT_EQ(connection.pipe->unwritten(), 0u);
}

TEST(DevToolsPipe, TheBrowserClosingItsEndIsReportedOnce) {
  Connection connection;
  std::optional<CommandResult> answer;
  connection.pipe->session().send("Browser.close", {}, [&](CommandResult r) { answer = r; });
  // Closes the only write end of that pipe, so our side reads the end of the stream while
  // Browser.close is still unanswered.
  connection.browser_writes.reset();
  connection.run_until([&] { return !connection.closed.empty(); });
  // Runs whatever is still pending, so a second report of the same end would show in the list.
  while (g_main_context_iteration(connection.context, FALSE)) {
  }
  EXPECT_EQ(connection.closed, (std::vector<std::string>{"the browser closed the DevTools pipe"}));
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  // A command still waiting when the connection ends gets its callback with kClosed; a caller is
  // not left without an answer.
  EXPECT_EQ(answer->error().kind, CommandError::Kind::kClosed);
}

TEST(DevToolsPipe, AnOversizedMessageEndsTheConnectionAndClosesOurEnds) {
  Connection connection(1024);
  // 2000 bytes without a NUL: the limit of 1024 holds for a message still being collected, so a
  // sender that never ends one cannot make the buffer grow without bound.
  connection.browser_send(std::string(2000, ' '));
  connection.run_until([&] { return !connection.closed.empty(); });
  EXPECT_NE(connection.closed[0].find("larger than 1024"), std::string::npos)
      << connection.closed[0];
  // Our writing end is closed: the browser reads the end of the stream.
  char c;
  EXPECT_EQ(::read(connection.browser_reads.get(), &c, 1), 0);
}

TEST(DevToolsPipe, WritingToABrowserThatWentAwayEndsTheConnection) {
  Connection connection;
  // With no reader left, a write fails with EPIPE and raises SIGPIPE, whose default action ends
  // the process.
  connection.browser_reads.reset();
  std::optional<CommandResult> answer;
  // Without the signal ignored this would end the test process.
  connection.pipe->session().send("Browser.getVersion", {}, [&](CommandResult r) { answer = r; });
  // The context was not iterated, so the failed write, the answer and the closing report all
  // happened within send().
  ASSERT_TRUE(answer);
  ASSERT_FALSE(*answer);
  EXPECT_EQ(answer->error().kind, CommandError::Kind::kClosed);
  ASSERT_EQ(connection.closed.size(), 1u);
  EXPECT_NE(connection.closed[0].find("writing to the browser failed"), std::string::npos);
}

TEST(DevToolsPipe, ClosingTheSessionClosesOurEnds) {
  Connection connection;
  connection.pipe->session().close("done with the browser");
  // The reason given to close() reaches the listener unchanged and before close() returns.
  EXPECT_EQ(connection.closed, (std::vector<std::string>{"done with the browser"}));
  // Not blocking: a write end still open would read as "nothing yet", not as the end.
  ASSERT_EQ(::fcntl(connection.browser_reads.get(), F_SETFL, O_NONBLOCK), 0);
  char c;
  EXPECT_EQ(::read(connection.browser_reads.get(), &c, 1), 0) << "the browser reads the end";
}

TEST(DevToolsPipe, AMessageCutByTheEndOfTheStreamIsSaidSo) {
  Connection connection;
  // Sent without its NUL, so at the end of the stream bytes are left over; the reason then differs
  // from the one for an end between messages.
  connection.browser_send(R"({"method":"A.b")");
  connection.browser_writes.reset();
  connection.run_until([&] { return !connection.closed.empty(); });
  EXPECT_NE(connection.closed[0].find("middle of a message"), std::string::npos);
}

}  // namespace
}  // namespace velmo::shell::chromium
