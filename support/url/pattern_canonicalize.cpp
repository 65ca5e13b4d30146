/*
 * Brings the text of one URL component into the form it has in a parsed URL. Apart from
 * credentials, which are percent-encoded directly, and IPv6 text, which is filtered character by
 * character, the functions run basic_parse over a scratch record and read one field back. Each
 * call builds its own record, so nothing carries over from one component to the next. A parser
 * error is wrapped by fail with the component's name and the value.
 */
#include "support/url/pattern_canonicalize.h"

#include "support/url/code_points.h"
#include "support/url/percent_encode.h"
#include "support/url/url_parser.h"

namespace velmo::url::detail {
namespace {

// A special URL to run single parser states against: "https://dummy.invalid/".
Url::Record dummy_url() {
  Url::Record url;
  url.scheme = "https";
  url.host = "dummy.invalid";
  return url;
}

Canonical fail(std::string_view what, std::string_view value, const std::string& why) {
  return std::unexpected(concat(what, " \"", value, "\" is invalid: ", why));
}

}  // namespace

Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  Url::Record url;
  // The scheme is parsed as part of a whole URL, so the value is given a host and a path to go
  // with it.
  if (auto ok = basic_parse(concat(value, "://dummy.invalid/"), nullptr, url); !ok)
    return fail("protocol", value, ok.error());
  return url.scheme;
}

Canonical canonicalize_username(std::string_view value) {
  return percent_encode(value, EncodeSet::kUserinfo);
}

Canonical canonicalize_password(std::string_view value) {
  return percent_encode(value, EncodeSet::kUserinfo);
}

Canonical canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  Url::Record url = dummy_url();
  if (auto ok = basic_parse(value, nullptr, url, ParserState::kHostname); !ok)
    return fail("hostname", value, ok.error());
  return url.host.value_or("");
}

Canonical canonicalize_ipv6_hostname(std::string_view value) {
  // Works per character without parsing an address, so part of one is accepted too: "[2001:DB8"
  // becomes "[2001:db8".
  std::string result;
  for (char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (!is_ascii_hex_digit(u) && c != '[' && c != ']' && c != ':')
      return fail("IPv6 hostname", value, "only hex digits, \"[\", \"]\" and \":\" may appear");
    result.push_back(static_cast<char>(ascii_lower(u)));
  }
  return result;
}

Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // A blank record: only a given protocol may turn its default port into "".
  Url::Record url;
  if (protocol) url.scheme = std::string(*protocol);
  if (auto ok = basic_parse(value, nullptr, url, ParserState::kPort); !ok)
    return fail("port", value, ok.error());
  return url.port ? std::to_string(*url.port) : std::string();
}

Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value.front() == '/';
  // A value without a leading slash is parsed behind "/-", and those two characters are cut off
  // again afterwards. The "-" keeps a leading ".." from being a dot segment: "/-.." has the
  // segment "-..", so ".." survives.
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  Url::Record url = dummy_url();
  if (auto ok = basic_parse(modified, nullptr, url, ParserState::kPathStart); !ok)
    return fail("pathname", value, ok.error());
  std::string result = url.serialize_path();
  if (!leading_slash) result.erase(0, 2);
  return result;
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  Url::Record url;
  // The record has to look like one with an opaque path before the state runs: the flag set and a
  // single, still empty, path string.
  url.opaque_path = true;
  url.path.assign(1, std::string());
  if (auto ok = basic_parse(value, nullptr, url, ParserState::kOpaquePath); !ok)
    return fail("pathname", value, ok.error());
  return url.serialize_path();
}

Canonical canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  Url::Record url = dummy_url();
  // Starts with an empty query rather than none, the condition a URL parser is in once it has
  // passed the "?".
  url.query.emplace();
  if (auto ok = basic_parse(value, nullptr, url, ParserState::kQuery); !ok)
    return fail("search", value, ok.error());
  return url.query.value_or("");
}

Canonical canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  Url::Record url = dummy_url();
  url.fragment.emplace();
  if (auto ok = basic_parse(value, nullptr, url, ParserState::kFragment); !ok)
    return fail("hash", value, ok.error());
  return url.fragment.value_or("");
}

}  // namespace velmo::url::detail
