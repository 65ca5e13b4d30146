// The URL parser against the web-platform-tests URL vectors, plus the cases the
// rest of the program leans on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "support/url/url.h"

namespace velmo::url {
namespace {

// A file that is absent or is not JSON makes parse throw, which fails the test instead of leaving
// it with no cases.
nlohmann::json load_cases() {
  std::ifstream file(std::string(VELMO_TESTDATA_DIR) + "/url/urltestdata.json");
  return nlohmann::json::parse(file);
}

TEST(UrlParserConformance, PassesEveryWebPlatformTestCase) {
  const nlohmann::json cases = load_cases();
  int total = 0, failures_expected = 0, passed = 0;
  for (const auto& c : cases) {
    if (c.is_string()) continue;  // comment
    ++total;
    const std::string input = c["input"];
    // Adds the input to each failure reported in this round of the loop, including those from the
    // check lambda.
    SCOPED_TRACE("input: " + input);
    // Declared outside the branch so that the base is still alive when its address goes to parse
    // below.
    std::optional<Url> base;
    if (c["base"].is_string()) {
      auto parsed_base = parse(c["base"].get<std::string>());
      ASSERT_TRUE(parsed_base.has_value()) << "base must parse";
      base = std::move(*parsed_base);
    }
    const auto url = parse(input, base ? &*base : nullptr);
    if (c.value("failure", false)) {
      ++failures_expected;
      // The streamed message is evaluated only when the expectation fails, that is when a URL
      // exists, so href() is not reached on an error.
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      if (!url) ++passed;
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "no URL: " << url.error();
      continue;
    }
    bool ok = true;
    // EXPECT_EQ reports a mismatch but gives no result back, so the comparison is repeated to keep
    // ok. One wrong part makes the case count as not passed, while the other parts are still
    // checked.
    const auto check = [&](const char* key, const std::string& actual) {
      EXPECT_EQ(actual, c[key].get<std::string>()) << key;
      ok = ok && actual == c[key].get<std::string>();
    };
    check("href", url->href());
    // Not each vector states an origin; the other keys are read without asking.
    if (c.contains("origin")) check("origin", url->origin());
    check("protocol", url->protocol());
    check("username", url->username());
    check("password", url->password());
    check("host", url->host());
    check("hostname", url->hostname());
    check("port", url->port());
    check("pathname", url->pathname());
    check("search", url->search());
    check("hash", url->hash());
    if (ok) ++passed;
  }
  // Fixed totals catch a cut or changed data file: with an empty list, passed == total would hold
  // at 0. Both numbers have to be updated together with the vectors.
  EXPECT_EQ(total, 891);
  EXPECT_EQ(failures_expected, 267);
  EXPECT_EQ(passed, total);
  RecordProperty("cases", total);
  std::cout << "URL vectors: " << passed << " of " << total << " passed (" << failures_expected
            << " expected failures)\n";
}

// What the access check reads from a page URL.
struct OriginCase {
  const char* name;
  const char* input;
  const char* origin;
  // Empty when the URL names no port or names its scheme's default, as with 443 for https.
  std::optional<std::uint16_t> port;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const OriginCase& c, std::ostream* out) { *out << c.name; }

class UrlOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(UrlOrigin, ReportsOriginAndExplicitPort) {
  const auto url = parse(GetParam().input);
  ASSERT_TRUE(url.has_value()) << url.error();
  EXPECT_EQ(url->origin(), GetParam().origin);
  EXPECT_EQ(url->port_number(), GetParam().port);
}

// The expected origins are in normalized form: the host in lower case, [0:0::1] shortened to
// [::1]. An opaque origin is written as the text "null".
INSTANTIATE_TEST_SUITE_P(
    Urls, UrlOrigin,
    testing::Values(OriginCase{"DefaultPortDropped", "https://App.Velmo.Work:443/x",
                               "https://app.velmo.work", std::nullopt},
                    OriginCase{"OtherPortKept", "https://app.velmo.work:8443/",
                               "https://app.velmo.work:8443", 8443},
                    OriginCase{"Ipv6Host", "http://[0:0::1]:8080/", "http://[::1]:8080", 8080},
                    OriginCase{"CustomSchemeIsOpaque", "velmo://localhost/index.html", "null",
                               std::nullopt},
                    OriginCase{"FileIsOpaque", "file:///notes.txt", "null", std::nullopt},
                    OriginCase{"BlobTakesInnerOrigin", "blob:https://app.velmo.work/uuid",
                               "https://app.velmo.work", std::nullopt}),
    [](const testing::TestParamInfo<OriginCase>& info) { return std::string(info.param.name); });

TEST(UrlParse, FailureSaysWhy) {
  const auto url = parse("https://exa mple.com/");
  ASSERT_FALSE(url.has_value());
  EXPECT_NE(url.error().find("forbidden"), std::string::npos) << url.error();
  // A relative reference has nothing to resolve against when no base is given.
  EXPECT_FALSE(parse("relative/path").has_value());
}

// Input that is not valid UTF-8 is read as a decoder would: bad bytes become U+FFFD.
TEST(UrlParse, IllFormedUtf8BecomesReplacementCharacter) {
  // The literal is split because a hex escape takes as many hex digits as follow, and b is one.
  // Each of the two bad bytes gives its own U+FFFD, percent-encoded as %EF%BF%BD.
  const auto url =
      parse(std::string("https://example.com/a\xFF\xC0"
                        "b"));
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->pathname(), "/a%EF%BF%BD%EF%BF%BDb");
}

}  // namespace
}  // namespace velmo::url
