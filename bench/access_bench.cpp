// Cost of one access check (Resolve through the gate) against the workspace table.
#include <benchmark/benchmark.h>

#include "access/resolve.h"
#include "access/resolve_table.h"

namespace {

using namespace velmo::access;

// The gate is built once, on the first call, and shared by the benchmarks.
const PermissionGate& workspace_gate() {
  static const PermissionGate gate = [] {
    auto table = build_workspace_table(build_permission_catalog(), "app.velmo.work");
    return PermissionGate(table ? std::move(*table) : ResolvedPermissionTable{});
  }();
  return gate;
}

void run(benchmark::State& state, std::string_view identifier, const CallOrigin& origin) {
  // Fetched before the loop, so building the table is not part of the measured time.
  const PermissionGate& gate = workspace_gate();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gate.resolve(identifier, "main", "main", origin));
  }
}

void BM_ResolveAllowedLocal(benchmark::State& state) {
  run(state, "plugin:window|title", LocalOrigin{});
}
// The origin is a full page address with path, query and fragment, not a bare origin.
void BM_ResolveAllowedRemote(benchmark::State& state) {
  run(state, "plugin:notification|notify",
      RemoteOrigin{"https://app.velmo.work/rooms/42?tab=chat#message-7"});
}
// Uses the same identifier as the local benchmark, so the origin is what differs between the two.
void BM_ResolveRefusedRemote(benchmark::State& state) {
  run(state, "plugin:window|title", RemoteOrigin{"https://app.velmo.work/rooms/42"});
}

BENCHMARK(BM_ResolveAllowedLocal);
BENCHMARK(BM_ResolveAllowedRemote);
BENCHMARK(BM_ResolveRefusedRemote);

}  // namespace
