// Answers a request on the shell's local origin from the embedded asset table.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/embedded_asset_table.h"

namespace velmo::content {

struct HttpHeader {
  std::string name;
  std::string value;
};

// The parts of the application's security settings that shape served pages.
struct PageSecurity {
  // Sent as "Content-Security-Policy" with HTML files; absent means no policy header.
  std::optional<std::string> content_security_policy;
  // Added to every response; absent means none.
  std::optional<std::vector<HttpHeader>> response_headers;
};

struct ServedAsset {
  std::vector<std::uint8_t> bytes;
  std::string content_type;
  std::optional<std::string> content_security_policy;
  std::vector<HttpHeader> headers;  // local_answer_headers(), then the configured extra headers
};

// Sent with every answer of the local origin, error answers too:
// "Cross-Origin-Resource-Policy: same-origin", so that the engine itself keeps a page of another
// origin from using an answer as a script, an image or a no-cors fetch. A configured header of
// the same name does not replace it.
std::vector<HttpHeader> local_answer_headers();

// Every path falls back to "index.html" in the end; the content type is the served asset's
// (content_type_for its table key and bytes), never the request path's; the error "asset not found:
// <path>" comes only when that entry is missing or damaged. Fallbacks are logged at debug level and
// a final miss at error level (through support/log); nothing of that reaches the page.
std::expected<ServedAsset, std::string> resolve_asset(const EmbeddedAssetTable& table,
                                                      std::string_view request_path,
                                                      const PageSecurity& security = {});

}  // namespace velmo::content
