/*
 * Builds Url values and reads their parts back as strings. parse() has detail::basic_parse() fill
 * a fresh Record, then hands it to a Url as a shared pointer to const, so copies of a Url share
 * one record. The accessors and serializers work from that record on each call, and the scheme
 * table at the top decides which schemes are special and which port is the default.
 */
#include "support/url/url.h"

#include <array>
#include <utility>

#include "support/url/code_points.h"
#include "support/url/url_parser.h"
#include "support/url/url_record.h"

namespace velmo::url {
namespace {

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> port;
};
// "file" is special yet has no default port.
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares exactly, so the scheme must already be in lower case; the pointer refers to the static
// table.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes) {
    if (s.name == scheme) return &s;
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return find_special(scheme) != nullptr; }

// Null means either an unknown scheme or "file"; is_special_scheme() tells them apart.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* s = find_special(scheme);
  return s != nullptr ? s->port : std::nullopt;
}

bool Url::Record::special() const { return is_special_scheme(scheme); }

// An opaque path is one string, written without an added slash. Otherwise each segment gets a
// leading slash, so {"a", ""} becomes "/a/" and an empty list becomes an empty string.
std::string Url::Record::serialize_path() const {
  if (opaque_path) return path.empty() ? std::string() : path[0];
  std::string out;
  for (const auto& segment : path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string Url::Record::serialize(bool exclude_fragment) const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (includes_credentials()) {
      out += username;
      if (!password.empty()) out += detail::concat(":", password);
      out.push_back('@');
    }
    out += *host;
    if (port) out += detail::concat(":", std::to_string(*port));
  } else if (!opaque_path && path.size() > 1 && path[0].empty()) {
    // Keeps "web+demo:/.//not-a-host/" from reading back as a host.
    out += "/.";
  }
  out += serialize_path();
  // A query that is present but empty still writes its "?", which keeps it distinct from a null
  // one; search() returns an empty string for both.
  if (query) out += detail::concat("?", *query);
  if (!exclude_fragment && fragment) out += detail::concat("#", *fragment);
  return out;
}

// A blob URL takes the origin of the URL inside its path, and only when that is http or https, so
// the recursion goes one level deep.
std::string Url::Record::serialize_origin() const {
  if (scheme == "blob") {
    Record inner;
    if (!detail::basic_parse(serialize_path(), nullptr, inner)) return "null";
    if (inner.scheme == "http" || inner.scheme == "https") return inner.serialize_origin();
    return "null";
  }
  if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
      scheme == "wss") {
    std::string out = detail::concat(scheme, "://", host.value_or(""));
    if (port) out += detail::concat(":", std::to_string(*port));
    return out;
  }
  return "null";
}

// The record must not be null, since the accessors dereference it unchecked.
Url::Url(std::shared_ptr<const Record> record) : record_(std::move(record)) {}

std::string Url::href() const { return record_->serialize(); }
std::string Url::origin() const { return record_->serialize_origin(); }
std::string Url::protocol() const { return record_->scheme + ":"; }
std::string Url::scheme() const { return record_->scheme; }
std::string Url::username() const { return record_->username; }
std::string Url::password() const { return record_->password; }

std::string Url::host() const {
  if (!record_->host) return {};
  if (!record_->port) return *record_->host;
  return detail::concat(*record_->host, ":", std::to_string(*record_->port));
}

std::string Url::hostname() const { return record_->host.value_or(""); }
std::string Url::port() const { return record_->port ? std::to_string(*record_->port) : ""; }
std::optional<std::uint16_t> Url::port_number() const { return record_->port; }
std::string Url::pathname() const { return record_->serialize_path(); }

std::string Url::search() const {
  return (record_->query && !record_->query->empty()) ? detail::concat("?", *record_->query) : "";
}

std::string Url::hash() const {
  return (record_->fragment && !record_->fragment->empty())
             ? detail::concat("#", *record_->fragment)
             : "";
}

bool Url::has_opaque_path() const { return record_->opaque_path; }
bool Url::is_special() const { return record_->special(); }

std::expected<Url, std::string> parse(std::string_view input, const Url* base) {
  auto record = std::make_shared<Url::Record>();
  // The base is only read while parsing; the new Url keeps no reference to it.
  const Url::Record* base_record = base != nullptr ? &base->record() : nullptr;
  if (auto ok = detail::basic_parse(input, base_record, *record); !ok)
    return std::unexpected(ok.error());
  return Url(std::move(record));
}

}  // namespace velmo::url
