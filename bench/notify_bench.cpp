// Cost of the notification path that runs on the caller's thread: reading the options,
// building the toast XML, and a burst of "notify" calls answered while a slow presenter
// holds the workers (the queue bound keeps memory flat).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "notify/notification_options.h"
#include "notify/notification_plugin.h"
#include "notify/toast_xml.h"

namespace velmo::notify {
namespace {

constexpr std::string_view kArgs =
    R"({"options":{"title":"New message from Ada","body":"Are we still on for the 3 o'clock review? <link>",)"
    R"("sound":"IM","icon":"https://app.velmo.work/avatar/42.png","silent":false,"extra":{"room":"r-17"}}})";

void BM_ReadOptions(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_notification_options(kArgs));
}
BENCHMARK(BM_ReadOptions);

void BM_ToastXml(benchmark::State& state) {
  const auto options = read_notification_options(kArgs);
  const auto request = make_notification_request(*options, {"Velmo Workspace", "com.dorvane.velmo"},
                                                 R"(C:\Velmo\velmo.exe)");
  for (auto _ : state) benchmark::DoNotOptimize(toast_xml(request, 10));
}
BENCHMARK(BM_ToastXml);

class SlowPresenter : public NotificationPresenter {
 public:
  std::expected<void, std::string> present(const NotificationRequest&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return {};
  }
};

// 10,000 "notify" calls in a row, as a page creating notifications in a loop.
void BM_NotifyBurst(benchmark::State& state) {
  NotificationPlugin plugin(
      {"Velmo Workspace", "com.dorvane.velmo"}, std::make_shared<SlowPresenter>(),
      [] { return std::expected<std::string, std::string>("/usr/bin/velmo"); });
  shell::CommandRequest request;
  request.command = "notify";
  request.args = nlohmann::json::parse(kArgs);
  for (auto _ : state) {
    for (int i = 0; i < 10'000; ++i) {
      plugin.handle(request, [](shell::CommandResult result) { benchmark::DoNotOptimize(result); });
    }
  }
  state.counters["summarised"] = static_cast<double>(plugin.summarised_notifications());
}
BENCHMARK(BM_NotifyBurst)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace velmo::notify
