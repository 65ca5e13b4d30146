// Native half of one bridge call: origin classification, key check, access check, the hand-over
// to a worker thread, argument parsing and the group, up to the answer.
#include <benchmark/benchmark.h>

#include <future>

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
    auto answered = std::make_shared<std::promise<bool>>();
    auto answer = answered->get_future();
    bridge.dispatch(
        {key, identifier, "{}", "main", "main", origin},
        [answered](shell::CommandResult result) { answered->set_value(result.has_value()); });
    benchmark::DoNotOptimize(answer.get());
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
