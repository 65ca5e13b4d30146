/*
 * Checks how a content type is chosen from an asset's path and its bytes. One parameterised test
 * runs two tables: the first pits an HTML-looking body against a path of another type, the second
 * uses bodies that do not look like HTML so that the extension decides. Together they fix the
 * order of the rules: ".svg" paths first, then the body, then the extension, with text/html for an
 * unknown extension.
 */
#include "content/content_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace velmo::content {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  // A view, not a copy: the characters must outlive the span, which holds here because the cases
  // are built from string literals.
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct TypeCase {
  // Becomes part of the gtest test name, so it must be unique within its table and hold no spaces
  // or punctuation.
  const char* name;
  std::string_view path;
  std::string_view body;
  std::string_view expected;
};

// gtest prints a case by its name, not as the bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class ContentTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, Identifies) {
  EXPECT_EQ(content_type_for(GetParam().path, bytes_of(GetParam().body)), GetParam().expected);
}

// Most paths here end in an extension that is not HTML, so text/html can come from the body alone.
// The last cases go the other way: "<bdi>" begins like "<b" but the next character is neither ">"
// nor a space, so "a.css" stays text/css.
INSTANTIATE_TEST_SUITE_P(
    Sniffed, ContentTypeTest,
    testing::Values(TypeCase{"Doctype", "a.css", "<!doctype html>", "text/html"},
                    TypeCase{"DoctypeUpper", "a.css", "<!DOCTYPE HTML>", "text/html"},
                    TypeCase{"AfterHtmlWhiteSpace", "a.css", " \t\r\n\f<html lang=\"es\">",
                             "text/html"},
                    TypeCase{"CommentThenSpace", "a.js", "<!-- note -->", "text/html"},
                    TypeCase{"ParagraphMixedCase", "a.js", "<p>hola", "text/html"},
                    TypeCase{"Anchor", "a.json", "<a href=x>", "text/html"},
                    TypeCase{"Bold", "a.txt", "<B>", "text/html"},
                    TypeCase{"Heading", "a.txt", "<h1 >", "text/html"},
                    TypeCase{"Iframe", "a.txt", "<IFRAME>", "text/html"},
                    // Not followed by ">" or a space: not an opening.
                    TypeCase{"PrefixOfLongerTag", "a.css", "<bdi>", "text/css"},
                    TypeCase{"OpeningAtEndOfFile", "a.css", "<p", "text/css"},
                    TypeCase{"OtherWhiteSpaceNotSkipped", "a.css", "\v<p>", "text/css"},
                    TypeCase{"TabAfterOpeningNotEnough", "a.css", "<p\t>", "text/css"},
                    // Paths ending in ".svg" skip the content check.
                    TypeCase{"SvgPathNotSniffed", "logo.svg", "<html>", "image/svg+xml"}),
    [](const auto& info) { return std::string(info.param.name); });

// The extension is what follows the last dot: "a.css.js" is a script. Without a dot the whole path
// is taken as the extension, so "css" gives text/css, while "docs/readme" matches nothing and
// falls back to text/html.
INSTANTIATE_TEST_SUITE_P(
    ByExtension, ContentTypeTest,
    testing::Values(
        TypeCase{"Css", "a.css", "x", "text/css"}, TypeCase{"Less", "a.less", "x", "text/css"},
        TypeCase{"Sass", "a.sass", "x", "text/css"}, TypeCase{"Styl", "a.styl", "x", "text/css"},
        TypeCase{"Csv", "a.csv", "x", "text/csv"}, TypeCase{"Html", "a.html", "x", "text/html"},
        TypeCase{"Ico", "favicon.ico", "x", "image/vnd.microsoft.icon"},
        TypeCase{"Js", "app.js", "x", "text/javascript"},
        TypeCase{"Mjs", "app.mjs", "x", "text/javascript"},
        TypeCase{"Json", "a.json", "{}", "application/json"},
        TypeCase{"JsonLd", "a.jsonld", "{}", "application/ld+json"},
        TypeCase{"Mp4", "a.mp4", "x", "video/mp4"},
        TypeCase{"Bin", "a.bin", "x", "application/octet-stream"},
        TypeCase{"Rtf", "a.rtf", "x", "application/rtf"},
        TypeCase{"Txt", "a.txt", "x", "text/plain"},
        TypeCase{"LastDotCounts", "a.css.js", "x", "text/javascript"},
        TypeCase{"UnknownIsHtml", "a.png", "x", "text/html"},
        TypeCase{"NoDotUsesWholePath", "css", "x", "text/css"},
        TypeCase{"NoDotUnknown", "docs/readme", "x", "text/html"},
        TypeCase{"EmptyBody", "a.css", "", "text/css"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::content
