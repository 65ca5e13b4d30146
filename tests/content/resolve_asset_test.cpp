/*
 * Checks how a request path becomes a response: which asset is served, its content type, its
 * headers and policy, and what is logged on the way. A path is percent-decoded, loses one trailing
 * slash, and is then tried as it stands, with ".html" added, with "/index.html" added, and at last
 * as the opening page. Each step to the next candidate logs a debug line, and a miss on all of
 * them logs an error and returns it. Some tests use the embedded table, others build their own
 * from an AssetStore that must outlive it.
 */
#include "content/resolve_asset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/embedded_assets.h"
#include "tests/content/brotli_fixture.h"
#include "tests/support/log_capture.h"

namespace velmo::content {
namespace {

using testing_support::AssetStore;
using velmo::testing_support::LogCapture;
using velmo::testing_support::LogLine;
using Level = velmo::log::Level;
using testing_support::text_of;

// Builds the debug line expected for one step. Both names are given without the leading slash of
// the request path, and the first stays the same through all steps of a request.
std::string fallback(std::string_view from, std::string_view to) {
  return "Asset `" + std::string(from) + "` not found; fallback to " + std::string(to);
}

// Every request path of the local origin ends at the page, as text/html and without a policy.
struct PageCase {
  const char* name;
  // Written as it arrives in the request, still percent-encoded and with its slashes.
  std::string_view request_path;
  std::vector<std::string> fallbacks;  // expected debug lines, in order
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class ResolvePageTest : public testing::TestWithParam<PageCase> {};

TEST_P(ResolvePageTest, ServesThePage) {
  const EmbeddedAssetTable table = embedded_assets();
  const auto page = table.get("/index.html");
  ASSERT_TRUE(page);
  // Installed after the page was read from the table, so the captured lines belong to the call
  // under test.
  LogCapture log;

  const auto served = resolve_asset(table, GetParam().request_path);

  ASSERT_TRUE(served) << served.error();
  // Compared with what the table itself returns, so the test does not depend on the text of the
  // page.
  EXPECT_EQ(served->bytes, *page);
  EXPECT_EQ(served->content_type, "text/html");
  EXPECT_FALSE(served->content_security_policy);
  // Without a configured security the response carries the resource policy header and nothing
  // else.
  ASSERT_EQ(served->headers.size(), 1u);
  EXPECT_EQ(served->headers[0].name, "Cross-Origin-Resource-Policy");
  EXPECT_EQ(served->headers[0].value, "same-origin");
  std::vector<LogLine> expected;
  for (const auto& line : GetParam().fallbacks) expected.push_back({Level::debug, line});
  // Compares the whole log, so an extra line, a missing one or another order fails too. A path
  // found at once must log nothing.
  EXPECT_EQ(log.lines(), expected);
}

// U+FFFD in UTF-8. The path "/%FF" decodes to a byte that is not valid UTF-8, so this is the name
// looked up and logged in its place.
const std::string kReplacement = "\xEF\xBF\xBD";

// The count of fallbacks shows where the search ended: "/index" needs one step to reach
// "index.html", "/docs/guide" needs all three. "//" is not treated like "/": it is looked up under
// an empty name and reaches the page at the second step, as "/index.html".
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolvePageTest,
    testing::Values(PageCase{"Empty", "", {}}, PageCase{"LoneSlash", "/", {}},
                    PageCase{"Key", "/index.html", {}},
                    PageCase{"KeyWithTrailingSlash", "/index.html/", {}},
                    PageCase{"KeyWithoutLeadingSlash", "index.html", {}},
                    PageCase{"PercentEncodedKeyFoundDirectly", "/%69ndex%2Ehtml", {}},
                    PageCase{"NameWithoutExtension", "/index", {fallback("index", "index.html")}},
                    PageCase{"OtherPath",
                             "/docs/guide",
                             {fallback("docs/guide", "docs/guide.html"),
                              fallback("docs/guide", "docs/guide/index.html"),
                              fallback("docs/guide", "index.html")}},
                    // Recognised as HTML by its content before the extension is consulted.
                    PageCase{"StylesheetPathStillHtml",
                             "/style.css",
                             {fallback("style.css", "style.css.html"),
                              fallback("style.css", "style.css/index.html"),
                              fallback("style.css", "index.html")}},
                    PageCase{"InvalidUtf8Replaced",
                             "/%FF",
                             {fallback(kReplacement, kReplacement + ".html"),
                              fallback(kReplacement, kReplacement + "/index.html"),
                              fallback(kReplacement, "index.html")}},
                    PageCase{"MalformedEscapeKept",
                             "/%zz",
                             {fallback("%zz", "%zz.html"), fallback("%zz", "%zz/index.html"),
                              fallback("%zz", "index.html")}},
                    PageCase{"OnlyOneTrailingSlashRemoved",
                             "//",
                             {fallback("", ".html"), fallback("", "/index.html")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveAssetTest, TypedByTheAssetServedNotTheRequestPath) {
  AssetStore store;
  store.add("/index.html", "<p>root");
  store.add("/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  store.add("/html-like.svg", "<p>an SVG file that opens like HTML");
  store.add("/data.json", "{}");
  store.add("/card.svg.html", "<p>card page");
  const EmbeddedAssetTable table(store.assets());
  // The type comes from the key that was found. "/card.svg" has no entry of its own and is
  // answered by "/card.svg.html", so it is HTML although the request ends in ".svg".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"/logo.svg", "image/svg+xml"},
      // ".svg" files are typed by their name alone, whatever they open with.
      {"/html-like.svg", "image/svg+xml"},
      {"/data.json", "application/json"},
      // A missing path is answered with the opening page, as HTML, whatever it ends with.
      {"/missing.svg", "text/html"},
      {"/missing.json", "text/html"},
      {"/missing.svg/", "text/html"},
      {"/card.svg", "text/html"},
  };
  for (const auto& [path, type] : cases) {
    const auto served = resolve_asset(table, path);
    ASSERT_TRUE(served) << path;
    EXPECT_EQ(served->content_type, type) << path;
  }
  // The compiled-in table has no image: its SVG paths end at the page.
  const auto served = resolve_asset(embedded_assets(), "/logo.svg");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->content_type, "text/html");
}

TEST(ResolveAssetTest, CandidatesAreTriedInOrder) {
  AssetStore store;
  store.add("/index.html", "<p>root");
  // Has a bare key and an ".html" key side by side, so that the case shows the exact name winning
  // over the page.
  store.add("/about", "about, bare");
  store.add("/about.html", "<p>about page");
  store.add("/guide.html", "<p>guide page");
  store.add("/guide/index.html", "<p>guide folder");
  store.add("/manual/index.html", "<p>manual folder");
  const EmbeddedAssetTable table(store.assets());

  struct Case {
    std::string_view path;
    std::string_view body;
  };
  // "/guide" has both a page and a folder index, and the page wins; "/manual" has the folder index
  // alone. The bodies all differ, so the text served tells which candidate was taken.
  for (const Case& c : {Case{"/about", "about, bare"}, Case{"/about/", "about, bare"},
                        Case{"/guide", "<p>guide page"}, Case{"/manual", "<p>manual folder"},
                        Case{"/nothing", "<p>root"}}) {
    const auto served = resolve_asset(table, c.path);
    ASSERT_TRUE(served) << c.path;
    EXPECT_EQ(text_of(served->bytes), c.body) << c.path;
  }
}

// A stream that cannot be decompressed counts as not found, so the search moves on past
// "broken.html" and, when the index is damaged too, ends in an error instead of a partial page.
TEST(ResolveAssetTest, DamagedIndexIsAMissLoggedAsError) {
  AssetStore store;
  std::vector<std::uint8_t> damaged = testing_support::brotli_compress("<p>index");
  damaged.resize(damaged.size() - 2);  // cut short
  store.add_raw("/index.html", std::move(damaged));
  store.add_raw("/broken.html", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  const EmbeddedAssetTable table(store.assets());
  LogCapture log;

  const auto served = resolve_asset(table, "/broken/");

  ASSERT_FALSE(served);
  // The name in the error has lost both slashes of "/broken/".
  EXPECT_EQ(served.error(), "asset not found: broken");
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back(), (LogLine{Level::error, "asset not found: broken"}));
  // The steps lead from "broken" to "broken.html", "broken/index.html" and "index.html"; the
  // fourth line is the error.
  EXPECT_EQ(log.lines().size(), 4u);  // three fallbacks, then the miss
}

TEST(ResolveAssetTest, ConfiguredSecurityShapesTheResponse) {
  AssetStore store;
  store.add("/index.html", "<p>page");
  store.add("/data.json", "{}");
  const EmbeddedAssetTable table(store.assets());
  const PageSecurity security{
      .content_security_policy = "default-src 'self'",
      .response_headers = std::vector<HttpHeader>{{"Cross-Origin-Opener-Policy", "same-origin"}},
  };

  const auto page = resolve_asset(table, "/", security);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->content_security_policy, "default-src 'self'");
  // The resource policy header comes first and the configured headers follow it, which is why
  // index 1 is checked next.
  ASSERT_EQ(page->headers.size(), 2u);
  EXPECT_EQ(page->headers[1].name, "Cross-Origin-Opener-Policy");
  EXPECT_EQ(page->headers[1].value, "same-origin");

  // Only HTML files carry the policy; the configured headers go with every response.
  const auto data = resolve_asset(table, "/data.json", security);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->content_type, "application/json");
  EXPECT_FALSE(data->content_security_policy);
  EXPECT_EQ(data->headers.size(), 2u);
}

// Every answer of the local origin, whatever its type and whatever the configuration, tells the
// engine that only the local origin's own pages may use it.
TEST(ResolveAssetTest, EveryAnswerIsForTheLocalOriginsOwnPagesOnly) {
  AssetStore store;
  store.add("/index.html", "<p>page");
  store.add("/app.js", "let x = 1;");
  store.add("/icon.svg", "<svg/>");
  const EmbeddedAssetTable table(store.assets());
  const std::vector<HttpHeader> expected = local_answer_headers();
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(expected[0].name, "Cross-Origin-Resource-Policy");
  EXPECT_EQ(expected[0].value, "same-origin");
  // Tries to replace the resource policy with a weaker value under a lower-case name. HTTP header
  // names ignore case, so to a browser this is the same header; the second entry is there to show
  // that other headers still pass.
  const PageSecurity loosening{
      .content_security_policy = std::nullopt,
      .response_headers = std::vector<HttpHeader>{{"cross-origin-resource-policy", "cross-origin"},
                                                  {"X-Frame-Options", "DENY"}},
  };
  struct Case {
    std::string_view meaning;
    std::string_view path;
    PageSecurity security;
  };
  const Case cases[] = {
      {"a page", "/", {}},
      {"a script", "/app.js", {}},
      {"an image", "/icon.svg", {}},
      {"a path that falls back to the page", "/missing/part", {}},
      {"a configured header of the same name, in another case", "/app.js", loosening},
  };
  for (const auto& c : cases) {
    const auto served = resolve_asset(table, c.path, c.security);
    ASSERT_TRUE(served) << c.meaning;
    std::vector<std::string> policies;
    for (const auto& header : served->headers) {
      // Both spellings are gathered, so a configured copy that slipped through shows up as a
      // second value.
      if (header.name == "Cross-Origin-Resource-Policy" ||
          header.name == "cross-origin-resource-policy") {
        policies.push_back(header.value);
      }
    }
    // Comparing the full list demands exactly one header with this value: a duplicate fails as
    // well as a replaced value.
    EXPECT_EQ(policies, std::vector<std::string>{"same-origin"}) << c.meaning;
  }
  const auto loosened = resolve_asset(table, "/app.js", loosening);
  ASSERT_TRUE(loosened);
  // The configured header that does not clash is kept and stands last.
  EXPECT_EQ(loosened->headers.back().name, "X-Frame-Options");
}

}  // namespace
}  // namespace velmo::content
