// Asset resolution with percent-decoding on any request path, against the compiled-in table.
#include "content/embedded_assets.h"
#include "content/percent_decode.h"
#include "content/resolve_asset.h"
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
  (void)velmo::content::resolve_asset(table, path);
  return 0;
}
