/*
 * Takes a page's command call from its raw strings to a single answer. check() decides from the
 * head alone and yields a dropped call, a refusal or an AdmittedCall that carries the group and
 * grants with it. run() then picks the calling thread or the runner, and both ways end in serve(),
 * which parses the arguments and calls the group. dispatch() chains the two. groups_ is read
 * without a lock, so registration has to be over before calls arrive; log_mutex_ guards only
 * mismatch_log_.
 */
#include "shell/bridge/command_bridge.h"

#include "access/admission.h"
#include "shell/bridge/answer_once.h"
#include "support/log/log.h"

namespace velmo::shell {
namespace {

// Merges several lambdas into one visitor, so that std::visit picks the branch by the type of the
// alternative.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;  // for clang, which does not deduce it from the aggregate

constexpr unsigned kStatusRefused = 403;
constexpr unsigned kStatusNotFound = 404;

void write_log_line(const std::string& line) { log::warning(line); }

// Reads the arguments and hands the call to its group.
void serve(AdmittedCall call, CallBody body, const Responder& once) {
  auto arguments = parse_call_arguments(call.identifier, body.text());
  // The parsed arguments own their data, so the message's memory can go before a handler that may
  // run for long.
  body = CallBody();  // the text is not needed past this point
  if (!arguments) return once(std::unexpected(std::move(arguments.error().text)));
  CommandRequest request{
      .command = call.command,
      .args = std::move(arguments->value),
      .duplicate_key = std::move(arguments->duplicate_key),
      .window_label = std::move(call.labels.window),
      .webview_label = std::move(call.labels.webview),
      .grants = std::move(call.grants),
      .origin = std::move(call.origin),
  };
  // A false return means the group does not have the command. The request got a copy of
  // call.command because the name is still needed here after the move.
  if (!call.group->handle(std::move(request), once)) {
    once(std::unexpected(access::not_found_message(call.command)));
  }
}

}  // namespace

CommandBridge::CommandBridge(std::string invocation_key, access::ResolvedPermissionTable table,
                             access::LocalOriginRules local_origins,
                             std::shared_ptr<TaskRunner> runner)
    : invocation_key_(std::move(invocation_key)),
      gate_(std::move(table)),
      local_origins_(std::move(local_origins)),
      runner_(std::move(runner)) {}

CommandBridge::~CommandBridge() {
  runner_.reset();  // no handler runs past this point
  const std::scoped_lock lock(log_mutex_);
  // Passing no time also gives out the count of a period still running, which flush_log() would
  // leave for later.
  if (auto count = mismatch_log_.flush(std::nullopt)) write_log_line(*count);
}

std::expected<void, std::string> CommandBridge::register_group(
    std::shared_ptr<CommandGroup> group) {
  std::string name = group->name();
  // Tested first because emplace would keep the old group without saying so.
  if (groups_.contains(name)) {
    return std::unexpected("command group \"" + name + "\" is already registered");
  }
  groups_.emplace(std::move(name), std::move(group));
  return {};
}

CheckedCall CommandBridge::check(const CallHead& head, const CallLabels& labels) {
  std::optional<access::CallOrigin> origin;
  // An origin that cannot be classified is not refused here: it goes on as an empty optional and
  // admit_call decides, so a wrong key can still end as a drop.
  if (auto classified = access::classify_origin(head.origin, local_origins_)) {
    origin = std::move(*classified);
  }
  access::Admission admission = access::admit_call(
      gate_, invocation_key_,
      {head.key, head.identifier, labels.window, labels.webview, std::move(origin)});
  return std::visit(
      Overloaded{
          [&](access::Dropped& dropped) -> CheckedCall {
            log_dropped(std::move(dropped.log_line));
            return DroppedCall{};
          },
          [](access::Refused& refused) -> CheckedCall {
            return Refusal{kStatusRefused, std::move(refused.message)};
          },
          [](access::AdmittedAppCommand& command) -> CheckedCall {
            // The application declares no commands of its own.
            return Refusal{kStatusNotFound, access::not_found_message(command.identifier)};
          },
          [&](access::AdmittedGroupCall& admitted) -> CheckedCall {
            const auto group = groups_.find(admitted.group);
            // The access table can admit a call for a group that was never registered; the page
            // then gets 404, not 403.
            if (group == groups_.end()) {
              return Refusal{kStatusNotFound, access::not_found_message(admitted.command)};
            }
            // The shared_ptr copy keeps the group alive while the call waits in a queue.
            return AdmittedCall{head.identifier, std::move(admitted.command),
                                group->second,   std::move(admitted.grants),
                                labels,          head.origin};
          },
      },
      admission);
}

void CommandBridge::run(AdmittedCall call, CallBody body, Responder respond) {
  // Wrapped before anything can fail, so a task destroyed unrun or a handler that loses its copy
  // still settles the call.
  Responder once = answer_once(std::move(respond), "Command " + call.command + " gave no answer");
  // 16384 bytes may still be served here; 16385 go to the workers even if the command answers at
  // once.
  if (body.size() <= kMaxAtOnceArgumentBytes && call.group->answers_at_once(call.command)) {
    return serve(std::move(call), std::move(body), std::move(once));
  }
  // Copied out because the task below takes the whole call, while the refusal text and the load's
  // owner view are used after that.
  std::string identifier = call.identifier;
  // What waits is bounded per web view by its bytes as well as by the count of calls.
  const std::string owner = call.labels.webview;
  const TaskLoad load{.owner = owner, .bytes = body.size()};
  const bool queued =
      runner_->post([call = std::move(call), body = std::move(body),
                     once]() mutable { serve(std::move(call), std::move(body), once); },
                    load);
  if (!queued) {
    // The task held only a copy of `once`, so its destruction did not trigger the "gave no answer"
    // text and this one gets through.
    once(std::unexpected("Command " + identifier +
                         " refused: too many calls at once, try again later"));
  }
}

DispatchOutcome CommandBridge::dispatch(BridgeCall call, Responder respond) {
  const CallHead head{std::move(call.key), std::move(call.identifier), std::move(call.origin)};
  CheckedCall checked = check(head, {std::move(call.window_label), std::move(call.webview_label)});
  // `respond` is let go unwrapped: answer_once would send its fallback text for a call that must
  // stay silent.
  if (std::holds_alternative<DroppedCall>(checked)) return DispatchOutcome::kDropped;
  if (auto* refusal = std::get_if<Refusal>(&checked)) {
    respond(std::unexpected(std::move(refusal->text)));
    return DispatchOutcome::kAnswered;
  }
  run(std::move(std::get<AdmittedCall>(checked)), CallBody(std::move(call.args_text)),
      std::move(respond));
  return DispatchOutcome::kAnswered;
}

void CommandBridge::flush_log() {
  const std::scoped_lock lock(log_mutex_);
  if (auto count = mismatch_log_.flush(LogThrottle::Clock::now())) write_log_line(*count);
}

void CommandBridge::log_dropped(std::string line) {
  // Held while writing too, so lines from calls on different threads keep the throttle's order.
  const std::scoped_lock lock(log_mutex_);
  for (const std::string& out : mismatch_log_.note(std::move(line), LogThrottle::Clock::now())) {
    write_log_line(out);
  }
}

}  // namespace velmo::shell
