// The URL record behind velmo::url::Url, shared by the parser and the serialisers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/url/url.h"

namespace velmo::url {

struct Url::Record {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised host; "" is the empty host
  std::optional<std::uint16_t> port;
  // A URL has either a list of path segments or one opaque path string (path[0]).
  bool opaque_path = false;
  std::vector<std::string> path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool special() const;
  bool includes_credentials() const { return !username.empty() || !password.empty(); }
  std::string serialize_path() const;
  std::string serialize(bool exclude_fragment = false) const;
  std::string serialize_origin() const;
};

// Default port of a special scheme; nothing for "file" and non-special schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

}  // namespace velmo::url
