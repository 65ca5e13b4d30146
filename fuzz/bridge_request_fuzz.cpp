// The command bridge's call handling: four lines (key, command identifier, origin, then the
// arguments as the rest) through the head parser, the checks against the real access table and, for
// an admitted call, the argument reader and a group that reads them as the notification plug-in
// does.
#include <memory>

#include "access/resolve_table.h"
#include "fuzz/fuzz_input.h"
#include "notify/notification_options.h"
#include "shell/bridge/command_bridge.h"

namespace {

using namespace velmo;

constexpr char kKey[] = "Yne@$w-vo<fVvi]a<NY6";

class InlineRunner : public shell::TaskRunner {
 public:
  bool post(shell::Task task, shell::TaskLoad) override {
    task();
    return true;
  }
};

class OptionsGroup : public shell::CommandGroup {
 public:
  explicit OptionsGroup(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  bool handle(shell::CommandRequest request, shell::Responder respond) override {
    auto options =
        notify::read_notification_options(std::move(request.args), request.duplicate_key);
    respond(options ? shell::CommandResult(nullptr) : std::unexpected(options.error()));
    return true;
  }

 private:
  std::string name_;
};

shell::CommandBridge& bridge() {
  static shell::CommandBridge* instance = [] {
    auto table =
        access::build_workspace_table(access::build_permission_catalog(), "app.velmo.work");
    // Lives for the whole run, as the shell's bridge does.
    static shell::CommandBridge made(kKey, std::move(*table),
                                     access::LocalOriginRules::custom_scheme_form("velmo"),
                                     std::make_shared<InlineRunner>());
    for (const char* name : {"notification", "app", "window"}) {
      (void)made.register_group(std::make_shared<OptionsGroup>(name));
    }
    return &made;
  }();
  return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest = fuzz::as_text(data, size);
  shell::MessageHead head;
  head.key = fuzz::next_line(rest);
  head.identifier = fuzz::next_line(rest);
  head.origin = fuzz::next_line(rest);
  const auto call = shell::parse_message_head(head);
  if (!call) return 0;
  auto checked = bridge().check(*call, {"main", "main"});
  if (auto* admitted = std::get_if<shell::AdmittedCall>(&checked)) {
    if (shell::check_argument_size(admitted->identifier, rest.size())) return 0;
    bridge().run(std::move(*admitted), shell::CallBody(std::string(rest)),
                 [](shell::CommandResult) {});
  }
  return 0;
}
