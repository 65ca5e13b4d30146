// WHATWG URL parsing: the standard's basic URL parser and its serialisations.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::url {

// A parsed URL. Accessors return the WHATWG URL API's getter values
// (protocol with its ":", search with its "?", hash with its "#", empty when null/empty).
class Url {
 public:
  std::string href() const;      // the full serialisation
  std::string origin() const;    // ASCII serialisation of the origin, "null" when opaque
  std::string protocol() const;  // "https:"
  std::string scheme() const;    // "https"
  std::string username() const;
  std::string password() const;
  std::string host() const;      // hostname plus ":port" when a port is set
  std::string hostname() const;  // serialised host ("[::1]" for IPv6), empty when null
  std::string port() const;      // "" when null or default
  std::optional<std::uint16_t> port_number() const;  // explicit non-default port only
  std::string pathname() const;
  std::string search() const;
  std::string hash() const;
  bool has_opaque_path() const;
  bool is_special() const;

  // Implementation-defined record; left public for the parser's own use.
  struct Record;
  explicit Url(std::shared_ptr<const Record> record);
  const Record& record() const { return *record_; }

 private:
  std::shared_ptr<const Record> record_;
};

// Parses `input` against an optional base URL. The error text says why the input is no URL.
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

}  // namespace velmo::url
