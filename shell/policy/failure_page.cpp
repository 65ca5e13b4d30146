#include "shell/policy/failure_page.h"

namespace velmo::shell {
namespace {

// A link is offered only to a web address: the failing address comes from the engine, but
// the page must never carry a link of another scheme.
bool is_web_address(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// Without its fragment: a link to the page's own address with a fragment would only scroll.
std::string_view without_fragment(std::string_view address) {
  return address.substr(0, address.find('#'));
}

constexpr std::string_view kStyle =
    "html{color-scheme:light dark}"
    "body{margin:0;font:15px/1.5 system-ui,sans-serif;background:Canvas;color:CanvasText}"
    "main{max-width:34em;margin:18vh auto 0;padding:0 24px}"
    ".product{font-size:13px;letter-spacing:.04em;text-transform:uppercase;opacity:.7}"
    "h1{font-size:24px;font-weight:600;margin:.3em 0 .5em}"
    "p{margin:0 0 1em}"
    "a.retry{display:inline-block;padding:.45em 1.4em;border-radius:6px;background:#2f5fd0;"
    "color:#fff;text-decoration:none;font-weight:600}"
    ".hint{font-size:13px;opacity:.7;margin-top:1.2em}";

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string failure_page_html(const FailurePage& page) {
  const std::string product = escape_html(page.product_name);
  std::string html;
  html += "<!DOCTYPE html><html><head><meta charset=\"utf-8\">";
  // Nothing in this page may run or load: it is text, a style and one link.
  html +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; form-action 'none'\">";
  html += "<title>" + product + "</title><style>" + std::string(kStyle) + "</style></head>";
  html += "<body><main id=\"velmo-load-failure\"><div class=\"product\">" + product + "</div>";
  html += "<h1>" + escape_html(page.text.heading) + "</h1>";
  html += "<p>" + escape_html(page.text.explanation) + "</p>";
  const bool retry = is_web_address(page.retry_address);
  if (retry) {
    html += "<p><a class=\"retry\" id=\"velmo-retry\" href=\"" +
            escape_html(without_fragment(page.retry_address)) + "\">Retry</a></p>";
  }
  if (page.retries_by_itself) {
    html += "<p class=\"hint\">" + product +
            " tries again by itself and opens the page as soon as it can be reached. Press "
            "Retry or F5 to try now.</p>";
  } else if (retry) {
    html += "<p class=\"hint\">Press Retry or F5 to try again.</p>";
  }
  html += "</main></body></html>";
  return html;
}

}  // namespace velmo::shell
