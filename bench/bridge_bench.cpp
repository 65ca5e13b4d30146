// Native half of one bridge call: origin classification, key check, access check, argument
// parsing and the hand-over to the group, up to the answer.
#include <benchmark/benchmark.h>

#include "access/invocation_key.h"
#include "access/resolve_table.h"
#include "shell/bridge/command_bridge.h"

namespace {

using namespace velmo;

class AnswerAtOnce final : public shell::CommandGroup {
 public:
  std::string name() const override { return "notification"; }
  bool handle(shell::CommandRequest, shell::Responder respond) override {
    respond(shell::Json(true));
    return true;
  }
};

void run(benchmark::State& state, const char* identifier, const char* origin) {
  const std::string key = access::make_invocation_key().value();
  auto table = access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
  shell::CommandBridge bridge(key, std::move(table.value()),
                              access::LocalOriginRules::custom_scheme_form("velmo"));
  (void)bridge.register_group(std::make_shared<AnswerAtOnce>());
  for (auto _ : state) {
    bool answered = false;
    bridge.dispatch({key, identifier, "{}", "main", "main", origin},
                    [&](shell::CommandResult result) { answered = result.has_value(); });
    benchmark::DoNotOptimize(answered);
  }
}

void BM_BridgeCallRemoteAdmitted(benchmark::State& state) {
  run(state, "plugin:notification|is_permission_granted", "https://app.velmo.work");
}
void BM_BridgeCallRemoteRefused(benchmark::State& state) {
  run(state, "plugin:app|name", "https://app.velmo.work");
}
void BM_BridgeCallLocal(benchmark::State& state) {
  run(state, "plugin:notification|is_permission_granted", "velmo://localhost");
}

BENCHMARK(BM_BridgeCallRemoteAdmitted);
BENCHMARK(BM_BridgeCallRemoteRefused);
BENCHMARK(BM_BridgeCallLocal);

}  // namespace
