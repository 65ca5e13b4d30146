/*
 * Picks a content type from a file's leading bytes first and from its path's extension second. The
 * byte test skips white space and compares what follows with a fixed list of HTML openings. A
 * match wins over the extension, so a .js file that starts with "<div>" is served as HTML.
 */
#include "content/content_type.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmo::content {
namespace {

constexpr std::string_view kHtml = "text/html";

// Openings that mark a file as HTML when they follow leading white space, in any letter case,
// and are followed by ">" or a space.
constexpr std::array<std::string_view, 17> kHtmlOpenings = {"<!DOCTYPE HTML",
                                                            "<HTML",
                                                            "<HEAD",
                                                            "<SCRIPT",
                                                            "<IFRAME",
                                                            "<H1",
                                                            "<DIV",
                                                            "<FONT",
                                                            "<TABLE",
                                                            "<A",
                                                            "<STYLE",
                                                            "<TITLE",
                                                            "<B",
                                                            "<BODY",
                                                            "<BR",
                                                            "<P",
                                                            "<!--"};

// Extensions are matched exactly, so entries are written in lower case and without the dot.
constexpr std::pair<std::string_view, std::string_view> kExtensionTypes[] = {
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"bin", "application/octet-stream"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
};

bool is_html_space(std::uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

// ASCII only: the openings are ASCII, and a locale must not change what matches.
std::uint8_t ascii_upper(std::uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
}

// Only the file's byte is upper-cased, so the entries of kHtmlOpenings must be in upper case
// themselves. The byte after the opening keeps longer tag names out: "<a href" matches "<A", but
// "<article>" does not, as "r" follows.
bool opens_with(std::span<const std::uint8_t> bytes, std::string_view opening) {
  if (bytes.size() <= opening.size()) return false;  // the opening must be followed by a byte
  // This form of std::equal takes no end for its second range; the size check above keeps both it
  // and the index below inside `bytes`.
  const bool same = std::equal(opening.begin(), opening.end(), bytes.begin(),
                               [](char expected, std::uint8_t actual) {
                                 return ascii_upper(actual) == static_cast<std::uint8_t>(expected);
                               });
  const std::uint8_t next = bytes[opening.size()];
  return same && (next == '>' || next == ' ');
}

// Empty or all-blank content leaves an empty rest, which matches no opening.
bool looks_like_html(std::span<const std::uint8_t> bytes) {
  const auto start = std::find_if_not(bytes.begin(), bytes.end(), is_html_space);
  const std::span<const std::uint8_t> rest(start, bytes.end());
  return std::any_of(kHtmlOpenings.begin(), kHtmlOpenings.end(),
                     [&](std::string_view opening) { return opens_with(rest, opening); });
}

// Uses the text after the last dot, so "/app.min.js" gives "js". A path without a dot is looked up
// whole. The comparison is case-sensitive, and whatever the table lacks, "CSS" included, is served
// as HTML.
std::string_view type_for_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& [known, type] : kExtensionTypes) {
    if (known == extension) return type;
  }
  return kHtml;
}

}  // namespace

// The result views a string literal, so it stays valid after `path` and `bytes` are gone. An SVG
// file may well open with a "<!--" comment, which the byte test would take for HTML; hence the
// exception.
std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  if (!path.ends_with(".svg") && looks_like_html(bytes)) return kHtml;
  return type_for_extension(path);
}

}  // namespace velmo::content
