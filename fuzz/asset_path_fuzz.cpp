// Asset resolution with percent-decoding on any request path, against the compiled-in table:
// the page answers every path, typed by what is served.
#include "content/embedded_assets.h"
#include "content/percent_decode.h"
#include "content/resolve_asset.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "support/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const velmo::content::EmbeddedAssetTable table = [] {
    // Fallbacks and misses are logged; a run of millions of paths keeps quiet.
    velmo::log::set_sink([](velmo::log::Level, std::string_view) {});
    return velmo::content::embedded_assets();
  }();
  const std::string_view path = velmo::fuzz::as_text(data, size);
  (void)velmo::content::percent_decode_lossy(path);
  // The compiled-in table holds the page alone: every path is answered with it, as HTML,
  // whatever the path ends with.
  const auto served = velmo::content::resolve_asset(table, path);
  velmo::fuzz::require(served && served->content_type == "text/html",
                       "every path is served the page, typed as HTML");
  return 0;
}
