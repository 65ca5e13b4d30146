// Native half of one bridge call: origin classification, key check, access check, the hand-over
// to a worker thread (or none, for a command that answers at once), argument parsing and the
// group, up to the answer.
#include <benchmark/benchmark.h>

#include <future>

#include "access/invocation_key.h"
#include "access/resolve_table.h"
#include "shell/bridge/command_bridge.h"

namespace {

using namespace velmo;

// Stands in for the notification group and replies inside handle itself, so the group adds almost
// nothing to the measured time. The flag applies to every command it is asked about.
class AnswerTrue final : public shell::CommandGroup {
 public:
  explicit AnswerTrue(bool at_once) : at_once_(at_once) {}
  std::string name() const override { return "notification"; }
  bool answers_at_once(std::string_view) const override { return at_once_; }
  bool handle(shell::CommandRequest, shell::Responder respond) override {
    respond(shell::Json(true));
    return true;
  }

 private:
  bool at_once_;
};

// The key, table and bridge are made once before the loop. The same key goes to the bridge and
// into each call, as the key check needs. A failed key or table throws from value() and does not
// yield a measurement.
void run(benchmark::State& state, const char* identifier, const char* origin,
         bool at_once = false) {
  const std::string key = access::make_invocation_key().value();
  auto table = access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
  shell::CommandBridge bridge(key, std::move(table.value()),
                              access::LocalOriginRules::custom_scheme_form("velmo"));
  (void)bridge.register_group(std::make_shared<AnswerTrue>(at_once));
  for (auto _ : state) {
    // Shared ownership keeps the promise alive for as long as the callback exists, whichever
    // thread runs it.
    auto answered = std::make_shared<std::promise<bool>>();
    auto answer = answered->get_future();
    bridge.dispatch(
        {key, identifier, "{}", "main", "main", origin},
        [answered](shell::CommandResult result) { answered->set_value(result.has_value()); });
    // Waits for the answer, so only one call is in flight at a time and an iteration includes any
    // thread hand-over. A refusal also completes it, with false.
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
// Differs from the admitted remote call only in the flag, so comparing the two shows the cost of
// the hand-over.
void BM_BridgeCallRemoteAtOnce(benchmark::State& state) {
  run(state, "plugin:notification|is_permission_granted", "https://app.velmo.work", true);
}

BENCHMARK(BM_BridgeCallRemoteAdmitted);
BENCHMARK(BM_BridgeCallRemoteAtOnce);
BENCHMARK(BM_BridgeCallRemoteRefused);
BENCHMARK(BM_BridgeCallLocal);

}  // namespace
