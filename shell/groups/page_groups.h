// The groups that serve the page state of every web view: the shell's internal channel group
// ("fetch"), "event" and "resources".
#pragma once

#include "command/group_table.h"
#include "shell/groups/page_state.h"

namespace velmo::shell {

class ChannelGroup final : public TableGroup {
 public:
  explicit ChannelGroup(PageState& state);
};

class EventGroup final : public TableGroup {
 public:
  explicit EventGroup(PageState& state);
};

class ResourcesGroup final : public TableGroup {
 public:
  explicit ResourcesGroup(PageState& state);
};

// Reads {"event", "handler", "channel"} (and "target" when `with_target`) of a listen call and
// registers the listener; the answer is its id. Shared with the app group's listeners.
CommandResult register_listener(PageState& state, const CommandRequest& request,
                                const CommandArgs& args, bool with_target);
// Reads {"event", "eventId"} and removes that listener.
CommandResult remove_listener(PageState& state, const CommandRequest& request,
                              const CommandArgs& args, const char* id_key);

}  // namespace velmo::shell
