// The asset table the build embeds: the opening page, and no policy hashes.
#include "content/embedded_assets.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::content {
namespace {

constexpr std::string_view kDefaultHost = "app.velmo.work";
// The host this build was configured with, set by the build as a macro. The tests derive what they
// expect from it, so they hold for a build with another host too.
constexpr std::string_view kBuildHost = VELMO_SERVICE_HOST;

class EmbeddedPageTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = embedded_assets().get("/index.html");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an empty
    // page.
    ASSERT_TRUE(bytes);
    page_.assign(bytes->begin(), bytes->end());
  }
  std::string page_;
};

TEST_F(EmbeddedPageTest, HasTwentyTwoCrLfLines) {
  ASSERT_TRUE(page_.ends_with("\r\n"));
  std::size_t lines = 0;
  for (std::size_t at = 0; at < page_.size(); ++at) {
    if (page_[at] == '\n') {
      ++lines;
      // The test for at > 0 comes first because page_[at - 1] would read out of bounds for an LF
      // at the very start.
      EXPECT_TRUE(at > 0 && page_[at - 1] == '\r') << "bare LF at byte " << at;
    }
    // A CR as the last byte is bare as well, and checking for the end first keeps page_[at + 1]
    // inside the page. Each CR LF pair is counted once, at its LF.
    EXPECT_FALSE(page_[at] == '\r' && (at + 1 == page_.size() || page_[at + 1] != '\n'))
        << "bare CR at byte " << at;
    EXPECT_NE(page_[at], '\t');
  }
  EXPECT_EQ(lines, 22u);
}

TEST_F(EmbeddedPageTest, IsNineHundredThirtyOneBytesWithTheDefaultHost) {
  // The host appears once, in the link; other builds shift the size by its length difference.
  EXPECT_EQ(page_.size() - kBuildHost.size() + kDefaultHost.size(), 931u);
}

TEST_F(EmbeddedPageTest, HoldsTheDescribedDocument) {
  EXPECT_TRUE(page_.starts_with("<!doctype html>\r\n<!--"));
  EXPECT_NE(page_.find("<html lang=\"es\">"), std::string::npos);
  EXPECT_NE(page_.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page_.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(page_.find("<title>VELMO Workspace</title>"), std::string::npos);
  // The paragraph text ends in U+2026, then the line break and the link.
  EXPECT_NE(page_.find("<p>Abriendo VELMO Workspace\xE2\x80\xA6<br>"), std::string::npos);
  const std::string link =
      "<a href=\"https://" + std::string(kBuildHost) + "/login\">Entrar</a></p>";
  EXPECT_NE(page_.find(link), std::string::npos);
  for (const char* absent : {"target=", "<script", "<img", "<link", "@VELMO"}) {
    // The search covers the raw text of the whole page, so these strings may not appear in its
    // comment or its styles either.
    EXPECT_EQ(page_.find(absent), std::string::npos) << absent;
  }
}

TEST_F(EmbeddedPageTest, StyleRulesInOrder) {
  const std::string rules[] = {
      "html, body { margin: 0; height: 100%; background: #0a0a0c; color: #e8e6e1; "
      "font-family: system-ui, sans-serif; }",
      "body { display: flex; align-items: center; justify-content: center; text-align: center; "
      "padding: 16px; }",
      "a { color: #d4a84b; }",
  };
  const auto style = page_.find("<style>");
  ASSERT_NE(style, std::string::npos);
  std::size_t at = style;
  for (const auto& rule : rules) {
    // Each search starts where the previous rule ended, so the rules must come in this order and
    // cannot overlap, though other text may stand between them.
    const auto found = page_.find(rule, at);
    ASSERT_NE(found, std::string::npos) << rule;
    at = found + rule.size();
  }
  // Here at is one past the last rule, so this comparison speaks for all three.
  EXPECT_LT(at, page_.find("</style>"));
}

TEST(EmbeddedAssetsTest, CompiledTableHoldsOnlyThePageAndNoPolicyHashes) {
  const EmbeddedAssetTable table = embedded_assets();
  EXPECT_TRUE(table.get("/index.html"));
  EXPECT_TRUE(table.global_policy_hashes().empty());
  EXPECT_TRUE(table.per_file_policy_hashes().empty());
}

}  // namespace
}  // namespace velmo::content
