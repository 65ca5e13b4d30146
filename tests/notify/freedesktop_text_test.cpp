/*
 * Checks how a request's title and body become the freedesktop summary and body: a NUL in either
 * turns into U+FFFD, <, > and & are escaped in the body alone, and a missing body becomes an empty
 * string.
 */
#include "notify/freedesktop_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmo::notify {
namespace {

using namespace std::string_literals;

const std::string kFffd = "\xEF\xBF\xBD";

TEST(FreedesktopText, TheWholeTitleAndBodyReachTheServer) {
  struct Case {
    const char* name;
    std::string title;
    std::optional<std::string> body;
    std::string summary;
    std::string shown_body;
  };
  const Case cases[] = {
      {"plain", "Hi <b>&", "Body <i>one</i> & \"two\"", "Hi <b>&",
       "Body &lt;i&gt;one&lt;/i&gt; &amp; \"two\""},
      {"NUL in the title", "Call\0 from Ana"s, std::nullopt, "Call" + kFffd + " from Ana", ""},
      {"NUL in the body", "T", "line\0<rest>"s, "T", "line" + kFffd + "&lt;rest&gt;"},
      {"no body", "T", std::nullopt, "T", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NotificationRequest request;
    request.title = c.title;
    request.body = c.body;
    const auto text = freedesktop_text(request);
    EXPECT_EQ(text.summary, c.summary);
    EXPECT_EQ(text.body, c.shown_body);
    // What a C string reading (libnotify's) sees is all of it.
    EXPECT_EQ(std::string(text.summary.c_str()), text.summary);
    // Reading through c_str() stops at the first NUL: if "line\0<rest>" had kept its NUL, the left
    // side would be just "line" and differ from the right.
    EXPECT_EQ(std::string(text.body.c_str()), text.body);
  }
}

}  // namespace
}  // namespace velmo::notify
