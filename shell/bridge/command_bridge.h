// The platform-neutral half of the command bridge: the checks made on each call before its
// arguments are read, the reading of the arguments, and the hand-over to the command group, on
// the shell's worker threads unless the command answers at once. A platform backend turns an
// engine request into these steps and carries the Responder's result back to the page.
#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "access/classify_origin.h"
#include "access/permission_table.h"
#include "access/resolve.h"
#include "command/command_group.h"
#include "shell/bridge/bridge_request.h"
#include "shell/bridge/call_body.h"
#include "shell/bridge/log_throttle.h"
#include "shell/bridge/worker_pool.h"

namespace velmo::shell {

struct CallLabels {
  std::string window;
  std::string webview;
};

// A call the checks let through, waiting for its arguments.
struct AdmittedCall {
  std::string identifier;  // "plugin:notification|notify"
  std::string command;     // "notify"
  std::shared_ptr<CommandGroup> group;
  std::vector<access::CommandGrant> grants;
  CallLabels labels;
  std::string origin;  // the caller's origin, as the engine reported it
};
// A call with a wrong invocation key: it gets no reply, and its line went to the log.
struct DroppedCall {};
using CheckedCall = std::variant<DroppedCall, Refusal, AdmittedCall>;

// A whole call at once, its arguments already text, for dispatch(): what the Windows
// transport reads from a web message, and what tests and the bench make. The Linux transports
// check the call's head first and hand its arguments to run() as a CallBody.
struct BridgeCall {
  std::string key;         // invocation key sent by the page's bridge object
  std::string identifier;  // "plugin:notification|notify"
  std::string args_text;   // JSON text of the arguments; empty means {}
  std::string window_label;
  std::string webview_label;
  // The origin that the engine vouches for (the request's Origin header), never a value
  // taken from the page's script.
  std::string origin;
};

// Whether a dispatched call will be answered. A dropped call never is, so the transport may
// let it go without a reply reaching the page.
enum class DispatchOutcome { kAnswered, kDropped };

class CommandBridge {
 public:
  // Handlers run on `runner`; by default a pool of the shell's own.
  CommandBridge(std::string invocation_key, access::ResolvedPermissionTable table,
                access::LocalOriginRules local_origins,
                std::shared_ptr<TaskRunner> runner = std::make_shared<WorkerPool>());
  // Writes the count of key-mismatch lines still held back.
  ~CommandBridge();
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  // Groups are registered while the shell is built, before the first call; a second group
  // under a name already taken is refused.
  std::expected<void, std::string> register_group(std::shared_ptr<CommandGroup> group);

  // The invocation key, the caller's origin, the access table and the group's presence: all
  // that is decided before the arguments are read.
  CheckedCall check(const CallHead& head, const CallLabels& labels);

  // Arguments up to this size of a command that answers at once are read on the calling
  // thread; larger ones go to the workers like every other call.
  static constexpr std::size_t kMaxAtOnceArgumentBytes = 16 * 1024;

  // Reads the arguments (`body`, at most kMaxArgumentBytes) of an admitted call and hands the
  // call to its group: on the worker threads, or before returning for a command that answers
  // at once. `respond` is called exactly once, from any thread, with the answer or the error
  // text.
  void run(AdmittedCall call, CallBody body, Responder respond);

  // check and run in one go. `respond` is called exactly once, except
  // for a dropped call: that one is never answered.
  DispatchOutcome dispatch(BridgeCall call, Responder respond);

  // Writes the count of key-mismatch lines held back in a period that has ended.
  void flush_log();

  const std::string& invocation_key() const { return invocation_key_; }
  const access::PermissionGate& gate() const { return gate_; }

 private:
  void log_dropped(std::string line);

  std::string invocation_key_;
  access::PermissionGate gate_;
  access::LocalOriginRules local_origins_;
  std::map<std::string, std::shared_ptr<CommandGroup>, std::less<>> groups_;
  std::mutex log_mutex_;
  LogThrottle mismatch_log_{"calls dropped for an invocation key mismatch"};
  std::shared_ptr<TaskRunner> runner_;  // last: its workers stop before the rest goes
};

}  // namespace velmo::shell
