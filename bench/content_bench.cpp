// One request on the local origin: resolve the path and decompress the page.
#include <benchmark/benchmark.h>

#include "content/embedded_assets.h"
#include "content/resolve_asset.h"

namespace {

using velmo::content::embedded_assets;
using velmo::content::EmbeddedAssetTable;
using velmo::content::resolve_asset;

void BM_ResolvePage(benchmark::State& state) {
  const EmbeddedAssetTable table = embedded_assets();
  for (auto _ : state) {
    auto served = resolve_asset(table, "/");
    benchmark::DoNotOptimize(served);
  }
}
BENCHMARK(BM_ResolvePage);

// A path without an entry of its own: three fallbacks (debug lines, dropped by default) first.
void BM_ResolveOtherPath(benchmark::State& state) {
  const EmbeddedAssetTable table = embedded_assets();
  for (auto _ : state) {
    auto served = resolve_asset(table, "/docs/guide");
    benchmark::DoNotOptimize(served);
  }
}
BENCHMARK(BM_ResolveOtherPath);

}  // namespace
