/*
 * Completes a set of component strings from its base URL and canonicalises them. process_init
 * first copies what the base may supply, then lets the components given in init overwrite it. In
 * kUrl mode values go through the canonicalize functions; in kPattern mode they keep their text,
 * and text taken from the base is escaped instead. The protocol has to be settled before the port
 * and the pathname, because both depend on it. The first failure ends the work and is returned.
 */
#include "support/url/pattern_init.h"

#include "support/url/code_points.h"
#include "support/url/pattern_canonicalize.h"
#include "support/url/pattern_parser.h"
#include "support/url/url_record.h"

namespace velmo::url::detail {
namespace {

// Base text is literal, so in a pattern its special characters must be escaped: "/a(b)" becomes
// "/a\(b\)" and does not open a group.
std::string process_base_string(const std::string& value, InitType type) {
  return type == InitType::kPattern ? escape_pattern_string(value) : value;
}

bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::kUrl || input.size() < 2) return false;
  // In a pattern the first slash may be escaped, as in "\/a", or stand at the start of a group, as
  // in "{/a}?".
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Applies `canonicalize` to a value of a "url" init; a pattern keeps its text.
std::expected<std::string, std::string> for_init(std::string_view value, InitType type,
                                                 Canonical (*canonicalize)(std::string_view)) {
  if (type == InitType::kPattern) return std::string(value);
  return canonicalize(value);
}

}  // namespace

bool is_special_scheme_name(std::string_view scheme) { return is_special_scheme(scheme); }

std::expected<PatternInit, std::string> process_init(const PatternInit& init, InitType type) {
  PatternInit result;
  if (type == InitType::kUrl) {
    result.protocol = result.username = result.password = result.hostname = result.port =
        result.pathname = result.search = result.hash = "";
  }
  std::optional<Url> base;
  if (init.base_url) {
    auto parsed = parse(*init.base_url);
    if (!parsed) return std::unexpected(concat("base URL \"", *init.base_url, "\" is invalid"));
    base = std::move(*parsed);
    const Url::Record& b = base->record();
    // Each flag includes the ones before it, so a component is inherited when neither it nor an
    // earlier one is given. With just a pathname in init, the protocol, hostname and port come
    // from the base, but its search and hash do not.
    const bool has_protocol = init.protocol.has_value();
    const bool has_host = has_protocol || init.hostname.has_value();
    const bool has_port = has_host || init.port.has_value();
    const bool has_path = has_port || init.pathname.has_value();
    const bool has_search = has_path || init.search.has_value();
    if (!has_protocol) result.protocol = process_base_string(b.scheme, type);
    // Credentials are inherited for kUrl alone; in a pattern they stay unset unless init gives
    // them. A username in init also blocks the base's password.
    if (type != InitType::kPattern && !has_port && !init.username)
      result.username = process_base_string(b.username, type);
    if (type != InitType::kPattern && !has_port && !init.username && !init.password)
      result.password = process_base_string(b.password, type);
    if (!has_host) result.hostname = process_base_string(b.host.value_or(""), type);
    // Digits need no escaping. A base without a port gives an empty string, not an unset
    // component.
    if (!has_port) result.port = b.port ? std::to_string(*b.port) : "";
    if (!has_path) result.pathname = process_base_string(b.serialize_path(), type);
    if (!has_search) result.search = process_base_string(b.query.value_or(""), type);
    if (!has_search && !init.hash) result.hash = process_base_string(b.fragment.value_or(""), type);
  }

  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    if (stripped.ends_with(':')) stripped.remove_suffix(1);
    auto value = for_init(stripped, type, canonicalize_protocol);
    if (!value) return std::unexpected(value.error());
    result.protocol = std::move(*value);
  }
  if (init.username) {
    auto value = for_init(*init.username, type, canonicalize_username);
    if (!value) return std::unexpected(value.error());
    result.username = std::move(*value);
  }
  if (init.password) {
    auto value = for_init(*init.password, type, canonicalize_password);
    if (!value) return std::unexpected(value.error());
    result.password = std::move(*value);
  }
  if (init.hostname) {
    auto value = for_init(*init.hostname, type, canonicalize_hostname);
    if (!value) return std::unexpected(value.error());
    result.hostname = std::move(*value);
  }
  if (init.port) {
    if (type == InitType::kPattern) {
      result.port = *init.port;
    } else {
      // Uses the protocol as settled above, from init, from the base or empty, so this step must
      // come after it.
      auto value = canonicalize_port(*init.port, result.protocol);
      if (!value) return std::unexpected(value.error());
      result.port = std::move(*value);
    }
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname replaces what follows the last slash of the base path: "c" against
    // "/a/b" becomes "/a/c". Just the base portion is escaped, so pattern syntax in the pathname
    // itself keeps its meaning.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = process_base_string(base->record().serialize_path(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (type == InitType::kPattern) {
      result.pathname = std::move(pathname);
    } else {
      const std::string protocol = result.protocol.value_or("");
      // An empty protocol is handled like a special scheme, so its path is parsed into segments; a
      // scheme such as "data" gets the opaque form.
      auto value = (protocol.empty() || is_special_scheme(protocol))
                       ? canonicalize_pathname(pathname)
                       : canonicalize_opaque_pathname(pathname);
      if (!value) return std::unexpected(value.error());
      result.pathname = std::move(*value);
    }
  }
  if (init.search) {
    // The leading "?" is a separator and not part of the value, so "?a=1" and "a=1" give the same
    // result. One is removed; a second one stays.
    std::string_view stripped = *init.search;
    if (stripped.starts_with('?')) stripped.remove_prefix(1);
    auto value = for_init(stripped, type, canonicalize_search);
    if (!value) return std::unexpected(value.error());
    result.search = std::move(*value);
  }
  if (init.hash) {
    std::string_view stripped = *init.hash;
    if (stripped.starts_with('#')) stripped.remove_prefix(1);
    auto value = for_init(stripped, type, canonicalize_hash);
    if (!value) return std::unexpected(value.error());
    result.hash = std::move(*value);
  }
  return result;
}

}  // namespace velmo::url::detail
