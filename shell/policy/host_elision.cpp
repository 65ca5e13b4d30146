#include "shell/policy/host_elision.h"

#include <algorithm>

#include "shell/policy/shown_text.h"

namespace velmo::shell {
namespace {

// Code points of UTF-8 text: every byte that does not continue a sequence starts one.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool is_ip_address(std::string_view hostname) {
  // IPv6 has colons, which no name has; a name of digits and dots only is an IPv4 address.
  if (hostname.find(':') != std::string_view::npos) return true;
  return !hostname.empty() &&
         std::ranges::all_of(hostname, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::string_view host_name(std::string_view host) {
  if (host.starts_with('[')) return {};
  const auto colon = host.rfind(':');
  return colon == std::string_view::npos ? host : host.substr(0, colon);
}

std::string shown_host(std::string_view host, std::string_view registrable_domain,
                       std::size_t budget) {
  // A host is one line; the limit here only guards the text, the budget is applied below.
  const ShownTextLimits one_line{.max_lines = 1, .max_characters = host.size() + 1};
  const std::string_view name = host_name(host);
  if (name.empty() || characters(host) <= budget) return shown_text(host, one_line);
  const std::string_view port = host.substr(name.size());
  // A registrable domain that is not the name's end at a label boundary says nothing of it.
  const bool ends_name = !registrable_domain.empty() && name.ends_with(registrable_domain) &&
                         (name.size() == registrable_domain.size() ||
                          name[name.size() - registrable_domain.size() - 1] == '.');
  if (!ends_name) return shown_text(host, one_line);
  // Where the shown part of the name starts: at the registrable domain, then a whole label
  // earlier at a time while "…", that part and the port fit.
  std::size_t kept = name.size() - registrable_domain.size();
  const std::size_t fixed = 1 + characters(port);
  while (kept >= 2) {
    const auto dot = name.rfind('.', kept - 2);
    if (dot == std::string_view::npos) break;  // the whole name would not fit
    if (fixed + characters(name.substr(dot + 1)) > budget) break;
    kept = dot + 1;
  }
  if (kept == 0) return shown_text(host, one_line);
  return shown_text("\u2026" + std::string(name.substr(kept)) + std::string(port), one_line);
}

}  // namespace velmo::shell
