/*
 * Content addresses are checked in two stages: text is sorted into a kind, then an address is
 * turned into a full URL against an asset origin. The case tables feed content_address_from_text()
 * and pass its result on to content_address_text() or resolve_content_address(). Resolution
 * returns either a URL or an error text, so tests confirm which one they hold before reading it.
 */
#include "definition/content_address.h"

#include <gtest/gtest.h>

namespace velmo::definition {
namespace {

// The enumerators stand in the order of the alternatives of ContentAddress, because the test
// compares address.index() with the cast value. Reordering one side alone breaks the comparison.
enum class Kind { App, External, CustomProtocol };

struct AddressCase {
  const char* text;
  Kind kind;
  const char* written;  // content_address_text
};

TEST(ContentAddress, ClassifiesByScheme) {
  const AddressCase cases[] = {
      {"https://app.velmo.work/login", Kind::External, "https://app.velmo.work/login"},
      {"HTTP://Example.com", Kind::External, "http://example.com/"},
      {"velmo://localhost/index.html", Kind::CustomProtocol, "velmo://localhost/index.html"},
      {"mailto:team@example.com", Kind::CustomProtocol, "mailto:team@example.com"},
      {"index.html", Kind::App, "index.html"},
      {"/pages/a.html?x=1#top", Kind::App, "/pages/a.html?x=1#top"},
      {"", Kind::App, ""},
  };
  for (const AddressCase& c : cases) {
    const ContentAddress address = content_address_from_text(c.text);
    EXPECT_EQ(address.index(), static_cast<std::size_t>(c.kind)) << c.text;
    EXPECT_EQ(content_address_text(address), c.written) << c.text;
  }
}

struct ResolveCase {
  const char* text;
  const char* origin;
  const char* expected;
};

TEST(ContentAddress, ResolvesAppPathsUnderTheAssetOriginAndLeavesUrlsAlone) {
  const ResolveCase cases[] = {
      {"index.html", "http://velmo.localhost", "http://velmo.localhost/index.html"},
      {"index.html", "velmo://localhost", "velmo://localhost/index.html"},
      {"/a/b.html?q=1#f", "http://velmo.localhost/", "http://velmo.localhost/a/b.html?q=1#f"},
      {"", "http://velmo.localhost", "http://velmo.localhost/"},
      // A leading "//" would name another host if resolved as a reference.
      {"//elsewhere.example/x", "http://velmo.localhost",
       "http://velmo.localhost/elsewhere.example/x"},
      {"https://app.velmo.work/login", "http://velmo.localhost", "https://app.velmo.work/login"},
      {"velmo://localhost/x", "http://velmo.localhost", "velmo://localhost/x"},
  };
  for (const ResolveCase& c : cases) {
    // The origin matters for app paths alone: "index.html" is joined to it with one slash whether
    // or not the origin ends in one, and an empty path gives the root. A text with its own scheme
    // ignores it.
    auto resolved = resolve_content_address(content_address_from_text(c.text), c.origin);
    ASSERT_TRUE(resolved.has_value()) << c.text << ": " << resolved.error();
    EXPECT_EQ(resolved->href(), c.expected) << c.text;
  }
}

TEST(ContentAddress, ReportsAnAssetOriginThatIsNoUrl) {
  auto resolved = resolve_content_address(AppPath{"index.html"}, "not an origin");
  ASSERT_FALSE(resolved.has_value());
  // The error has to name the path that could not be resolved, not just the unusable origin.
  EXPECT_NE(resolved.error().find("index.html"), std::string::npos) << resolved.error();
}

}  // namespace
}  // namespace velmo::definition
