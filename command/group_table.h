// A command group made of a table of named handlers, with the arguments read for each call.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "command/command_args.h"
#include "command/command_group.h"

namespace velmo::shell {

class TableGroup : public CommandGroup {
 public:
  std::string name() const override { return name_; }
  bool handle(CommandRequest request, Responder respond) override;
  bool answers_at_once(std::string_view command) const override;

 protected:
  // Answers on the thread that runs the call.
  using Handler = std::function<CommandResult(const CommandRequest&, const CommandArgs&)>;
  // Answers through `respond`, now or later (on the window's thread, say).
  using LaterHandler =
      std::function<void(const CommandRequest&, const CommandArgs&, Responder respond)>;

  explicit TableGroup(std::string name) : name_(std::move(name)) {}
  void add(std::string command, Handler handler);
  void add_later(std::string command, LaterHandler handler);
  // Marks commands already added as answering at once (see CommandGroup::answers_at_once).
  void answer_at_once(std::initializer_list<std::string_view> commands);
  // A command of the allowed list that belongs to another platform.
  void add_unsupported(std::string command);

  std::string identifier(const std::string& command) const {
    return "plugin:" + name_ + "|" + command;
  }

 private:
  std::string name_;
  std::map<std::string, LaterHandler, std::less<>> handlers_;
  std::set<std::string, std::less<>> at_once_;
};

}  // namespace velmo::shell
