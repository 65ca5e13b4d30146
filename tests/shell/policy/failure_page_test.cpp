// The shell's page in place of one that could not be loaded.
#include "shell/policy/failure_page.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::shell {
namespace {

// Looks for exact text, so a difference in case, quotes or spacing counts as missing.
bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// Builds the input with a fixed product name; tests that are not about the failure text leave it
// at the default.
FailurePage page(std::string_view retry, bool by_itself, FailureText text = {"Heading", "Text"}) {
  return {.product_name = "Velmo Workspace",
          .text = std::move(text),
          .retry_address = retry,
          .retries_by_itself = by_itself};
}

// The address is asked to be retried automatically here, so the page must say so and still offer
// the link and F5 for a manual try.
TEST(FailurePage, NamesTheProductAndTheFailureAndOffersRetry) {
  const std::string html = failure_page_html(page("https://app.velmo.work/login", true));
  EXPECT_TRUE(contains(html, "<title>Velmo Workspace</title>"));
  EXPECT_TRUE(contains(html, "<h1>Heading</h1>"));
  EXPECT_TRUE(contains(html, "<p>Text</p>"));
  EXPECT_TRUE(contains(html, "id=\"velmo-retry\" href=\"https://app.velmo.work/login\">Retry</a>"));
  EXPECT_TRUE(contains(html, "tries again by itself"));
  EXPECT_TRUE(contains(html, "F5"));
}

// Two things are required together: a content policy that forbids loading by default, and markup
// free of scripts, forms, frames and images. A new element on the page has to respect both.
TEST(FailurePage, RunsAndLoadsNothing) {
  const std::string html = failure_page_html(page("https://app.velmo.work/login", false));
  EXPECT_TRUE(contains(html, "default-src 'none'"));
  for (const char* active :
       {"<script", "<form", "<iframe", "<img", "<link", "javascript:", "onclick", "src="}) {
    EXPECT_FALSE(contains(html, active)) << active;
  }
  // Without automatic retry the page may not promise it, so the user is told what to press
  // instead.
  EXPECT_FALSE(contains(html, "by itself"));
  EXPECT_TRUE(contains(html, "Press Retry or F5 to try again."));
}

// Only http and https addresses become a link. The fragment is cut off, while the query is kept
// and escaped for the attribute, so a=1&b="2" becomes a=1&amp;b=&quot;2&quot;.
TEST(FailurePage, RetryLeadsOnlyToAWebAddressWithoutItsFragment) {
  struct Case {
    const char* what;
    const char* address;
    const char* href;  // nullptr: no Retry link
  };
  const Case cases[] = {
      {"https", "https://app.velmo.work/login", "href=\"https://app.velmo.work/login\""},
      {"http", "http://example.com/", "href=\"http://example.com/\""},
      {"fragment dropped", "https://app.velmo.work/login#x",
       "href=\"https://app.velmo.work/login\""},
      {"query kept and escaped", "https://a.example/cb?a=1&b=\"2\"",
       "href=\"https://a.example/cb?a=1&amp;b=&quot;2&quot;\""},
      {"script address", "javascript:alert(1)", nullptr},
      {"data address", "data:text/html,x", nullptr},
      {"local origin", "velmo://localhost/", nullptr},
      {"none", "", nullptr},
  };
  for (const auto& c : cases) {
    const std::string html = failure_page_html(page(c.address, false));
    if (c.href) {
      EXPECT_TRUE(contains(html, c.href)) << c.what << ": " << html;
    } else {
      // Without a link the instructions must not mention Retry either, or the user would look for
      // a button that is not there.
      EXPECT_FALSE(contains(html, "velmo-retry")) << c.what;
      EXPECT_FALSE(contains(html, "Press Retry")) << c.what;
    }
  }
}

// A failure text can contain words taken from an address, so heading and body are both escaped.
// The tag stays readable as text but does not become an element.
TEST(FailurePage, TextFromTheAddressCannotBecomeMarkup) {
  const std::string html = failure_page_html(page(
      "https://x.example/", false, {"<img src=x onerror=alert(1)> refused", "a & b 'c' \"d\""}));
  EXPECT_FALSE(contains(html, "<img"));
  EXPECT_TRUE(contains(html, "&lt;img src=x onerror=alert(1)&gt; refused"));
  EXPECT_TRUE(contains(html, "a &amp; b &#39;c&#39; &quot;d&quot;"));
}

// Each character is replaced once: "<" gives "&lt;", whose own "&" is left alone. Input that
// already looks escaped is escaped again, so "&amp;" is displayed as written and not as "&".
TEST(FailurePage, EscapesEachSpecialCharacter) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", ""},         {"plain", "plain"}, {"&", "&amp;"},        {"<>", "&lt;&gt;"},
               {"\"", "&quot;"}, {"'", "&#39;"},     {"&amp;", "&amp;amp;"}};
  for (const auto& c : cases) EXPECT_EQ(escape_html(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velmo::shell
