// What the command bridge hands to the code that serves a group's commands.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/command_grant.h"
#include "command/plugin_host.h"

namespace velmo::shell {

using Json = nlohmann::json;

// A command's answer (resolves the page's promise) or its error text (rejects it).
using CommandResult = std::expected<Json, std::string>;
// Called once, from any thread; the shell carries the result back to the page. Further calls
// are ignored, and a call never answered gets an error when its last Responder goes.
using Responder = std::function<void(CommandResult)>;

struct CommandRequest {
  std::string command;  // the part after "|"
  Json args;            // the arguments object, read once by the bridge
  // The first key that an object of the arguments held twice (`args` keeps the last value);
  // commands with strict records refuse such a call.
  std::optional<std::string> duplicate_key;
  std::string window_label;
  std::string webview_label;
  std::vector<access::CommandGrant> grants;  // copy of the grants that admitted the call
  // The calling frame's origin as the engine reported it, never a value the page set.
  std::string origin;
};

// A named command group: one of the shell's built-in groups or a plug-in.
class CommandGroup {
 public:
  virtual ~CommandGroup() = default;
  virtual std::string name() const = 0;
  // Takes the call and returns true, answering through `respond` now or later; returns
  // false (without calling `respond`) when the group serves no such command. Runs on one of
  // the shell's worker threads, or, for a command that answers at once, on the thread that
  // received the call (the window's).
  virtual bool handle(CommandRequest request, Responder respond) = 0;
  // True for a command whose handler answers from memory before it returns, in a time bounded
  // by its (small) arguments: no file, no system call that may block, no waiting on another
  // thread. The bridge runs such a call where it arrives and spares it the two thread
  // hand-offs of the worker path; a call with large arguments still goes to a worker.
  virtual bool answers_at_once(std::string_view command) const {
    (void)command;
    return false;
  }
};

// A registered plug-in: a command group that may add a script to every page.
class Plugin : public CommandGroup {
 public:
  // Script text that runs in every document before the document's own scripts; the shell
  // wraps it in a function. Empty means none.
  virtual std::string page_script() const { return {}; }
  // Called once while the shell initialises its plug-ins, with the plug-in's settings entry
  // (null when the definition has none).
  virtual void setup(const Json& settings) { (void)settings; }
  // Called once after setup() with what the shell offers; the host stays usable (its calls
  // doing nothing once the shell is going) for as long as the plug-in holds it.
  virtual void attach(std::shared_ptr<PluginHost> host) { (void)host; }
};

}  // namespace velmo::shell
