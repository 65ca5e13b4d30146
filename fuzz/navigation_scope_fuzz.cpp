// The navigation scope decisions on any destination (first line) and committed page (second
// line), for a window with a custom-scheme local origin and one with a web-scheme local origin
// (first byte). Checks the rules the header states, that the request's flags only ever widen
// (by the shell) or narrow (a redirect) what is allowed, that a decision depends on the address
// and not on how it is written, and that the origin bar shows a host and nothing that could
// pass for a path or a user name.
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "shell/policy/navigation_scope.h"
#include "support/url/url.h"

namespace {

using namespace velmo::shell;
using velmo::fuzz::require;

const WindowScope kScopes[] = {
    {.service_origin = "https://app.velmo.work", .local_origin = "velmo://localhost"},
    {.service_origin = "https://localhost:8443", .local_origin = "http://velmo.localhost"},
};

// The written form the URL parser gives an address, or the text itself when it is none.
std::string rewritten(std::string_view text) {
  const auto address = velmo::url::parse(text);
  return address ? address->href() : std::string(text);
}

NavigationVerdict verdict(const WindowScope& scope, NavigationRequest request) {
  const auto decision = decide_navigation(scope, request);
  require(decision.reason.empty() == (decision.verdict == NavigationVerdict::kAllow),
          "a refusal, and only a refusal, gives a reason");
  return decision.verdict;
}

void check_navigation(const WindowScope& scope, std::string_view destination,
                      std::string_view committed) {
  using enum NavigationVerdict;
  // The local origin alone in scope: whether an address is one of the shell's own pages.
  const WindowScope local_only{.service_origin = "", .local_origin = scope.local_origin};
  const bool to_local = page_scope(local_only, destination) == PageScope::kInScope;
  const bool from_local = page_scope(local_only, committed) == PageScope::kInScope;
  const auto parsed = velmo::url::parse(destination);
  const std::string scheme = parsed ? parsed->scheme() : "";

  for (const bool redirect : {false, true}) {
    const NavigationRequest plain{destination, committed, false, redirect};
    const NavigationRequest shell{destination, committed, true, redirect};
    const auto by_page = verdict(scope, plain);
    const auto by_shell = verdict(scope, shell);
    require(by_page != kAllow || by_shell == kAllow, "the shell may load what a page may");
    if (!parsed) require(by_shell == kRefuse, "an address that does not parse is refused");
    if (scheme == "file") require(by_shell == kRefuse, "local files are refused");
    if (to_local && !from_local) require(by_page == kRefuse, "only local pages open local ones");
    if (to_local && redirect) require(by_page == kRefuse, "no redirect to the shell's pages");
    if (!to_local && (scheme == "http" || scheme == "https")) {
      require(by_page == kAllow && by_shell == kAllow, "web addresses elsewhere go ahead");
    }
    if (!to_local) {
      require(by_page == by_shell, "the shell's own request matters for its own pages only");
      require(verdict(scope, {destination, "", false, redirect}) == by_page,
              "the committed page matters for the shell's pages only");
    }
    require(
        verdict(scope, {rewritten(destination), rewritten(committed), false, redirect}) == by_page,
        "the decision does not depend on how the address is written");
  }
  const auto direct = verdict(scope, {destination, committed, false, false});
  const auto redirected = verdict(scope, {destination, committed, false, true});
  require(redirected == NavigationVerdict::kRefuse || direct == kAllow,
          "a redirect is allowed no more than a direct navigation");
}

void check_scope_and_origin(const WindowScope& scope, std::string_view page) {
  const auto address = velmo::url::parse(page);
  const PageScope in = page_scope(scope, page);
  if (!address) require(in == PageScope::kOutOfScope, "an address that does not parse is out");
  require(page_scope(scope, rewritten(page)) == in, "the scope does not depend on the writing");

  const ShownOrigin shown = shown_origin(page);
  require(!shown.text.empty(), "the bar always says something");
  if (shown.text != "unknown address") {
    require(shown.text.find_first_of("/@\\") == std::string::npos,
            "the bar shows no path and no user name");
    for (const char c : shown.text) {
      require(c > 0x20 && c < 0x7f, "the bar shows printable ASCII only");
    }
  }
  if (shown.secure_scheme) {
    // A blob: address is shown as the page that made it.
    const auto inner = address && address->scheme() == "blob"
                           ? velmo::url::parse(address->pathname())
                           : std::expected<velmo::url::Url, std::string>(std::unexpected(""));
    require(address && (address->scheme() == "https" || (inner && inner->scheme() == "https")),
            "only an https address is shown as secure");
  }
  const ShownOrigin again = shown_origin(rewritten(page));
  require(again.text == shown.text && again.secure_scheme == shown.secure_scheme,
          "the bar does not depend on the writing");

  const NewWindowVerdict window = decide_new_window(page);
  const std::string scheme = address ? address->scheme() : "";
  require((window == NewWindowVerdict::kOpenInBrowser) == (scheme == "http" || scheme == "https"),
          "new windows: web addresses to the browser, nothing else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const WindowScope& scope = kScopes[data[0] % 2];
  std::string_view rest = velmo::fuzz::as_text(data + 1, size - 1);
  const std::string_view destination = velmo::fuzz::next_line(rest);
  const std::string_view committed = velmo::fuzz::next_line(rest);
  check_navigation(scope, destination, committed);
  check_scope_and_origin(scope, destination);
  return 0;
}
