#include "shell/policy/local_initiator.h"

#include <algorithm>
#include <cctype>

#include "support/url/url.h"

namespace velmo::shell {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool is_local(std::string_view address, std::string_view local_origin) {
  const auto parsed = url::parse(address);
  return parsed && parsed->origin() == local_origin;
}

}  // namespace

std::optional<std::string> refuse_local_request(const LocalRequestInitiator& initiator,
                                                std::string_view local_origin) {
  if (initiator.fetch_site) {
    // "none": the user's or the application's own navigation; "same-site" is another origin
    // too (every *.localhost name is one site).
    const std::string site = lower(*initiator.fetch_site);
    if (site != "same-origin" && site != "none") return "its initiator is " + site;
  }
  // An opaque origin ("null") is not the local origin either.
  if (initiator.origin && *initiator.origin != local_origin) {
    return "its Origin header names another origin";
  }
  if (initiator.referer && !initiator.referer->empty() &&
      !is_local(*initiator.referer, local_origin)) {
    return "its Referer names another origin";
  }
  return std::nullopt;
}

}  // namespace velmo::shell
