#include "shell/groups/page_groups.h"

#include <limits>

#include "access/command_identifier.h"

namespace velmo::shell {
namespace {

constexpr std::int64_t kMaxId = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kMaxChannelName = 128;

std::expected<std::string, std::string> event_name(const CommandArgs& args) {
  auto event = args.string("event");
  if (!event) return event;
  if (!is_event_name(*event)) {
    return std::unexpected(args.error(
        "argument \"event\" must be a non-empty name of letters, digits, \"-\", \"/\", \":\" "
        "and \"_\""));
  }
  return event;
}

}  // namespace

CommandResult register_listener(PageState& state, const CommandRequest& request,
                                const CommandArgs& args, bool with_target) {
  auto event = event_name(args);
  if (!event) return std::unexpected(event.error());
  auto handler = args.integer("handler", 0, std::numeric_limits<std::int32_t>::max());
  if (!handler) return std::unexpected(handler.error());
  auto channel = args.string("channel");
  if (!channel) return std::unexpected(channel.error());
  if (channel->empty() || channel->size() > kMaxChannelName) {
    return std::unexpected(args.error("argument \"channel\" must be a name of 1 to " +
                                      std::to_string(kMaxChannelName) + " characters"));
  }
  EventTarget target;
  if (with_target) {
    auto read = read_event_target(args.value("target"));
    if (!read) return std::unexpected(args.error(read.error()));
    target = std::move(*read);
  }
  if (auto refused = state.channels.open(request.webview_label, *channel, request.origin)) {
    return std::unexpected(args.error(*refused));
  }
  auto id = state.events.listen({.event = std::move(*event),
                                 .target = std::move(target),
                                 .webview = request.webview_label,
                                 .channel = std::move(*channel),
                                 .handler = *handler});
  if (!id) return std::unexpected(args.error(id.error()));
  return Json(*id);
}

CommandResult remove_listener(PageState& state, const CommandRequest& request,
                              const CommandArgs& args, const char* id_key) {
  auto event = event_name(args);
  if (!event) return std::unexpected(event.error());
  auto id = args.integer(id_key, 0, kMaxId);
  if (!id) return std::unexpected(id.error());
  if (!state.events.unlisten(request.webview_label, *event, static_cast<ListenerId>(*id))) {
    return std::unexpected(args.error("no listener " + std::to_string(*id) + " of event \"" +
                                      *event + "\" in this page"));
  }
  return Json(nullptr);
}

ChannelGroup::ChannelGroup(PageState& state) : TableGroup(std::string(access::kChannelGroup)) {
  add_later(std::string(access::kChannelFetchCommand),
            [&state](const CommandRequest& request, const CommandArgs& args, Responder respond) {
              auto channel = args.string("channel");
              if (!channel) return respond(std::unexpected(channel.error()));
              if (auto error = state.channels.fetch(request.webview_label, *channel, request.origin,
                                                    respond)) {
                respond(std::unexpected(args.error(*error)));
              }
            });
  // A fetch only parks its responder or hands over what is queued.
  answer_at_once({access::kChannelFetchCommand});
}

EventGroup::EventGroup(PageState& state) : TableGroup("event") {
  add("listen", [&state](const CommandRequest& request, const CommandArgs& args) {
    return register_listener(state, request, args, true);
  });
  add("unlisten", [&state](const CommandRequest& request, const CommandArgs& args) {
    return remove_listener(state, request, args, "eventId");
  });
  add("emit", [&state](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    auto sent =
        state.events.emit({.event = std::move(*event), .payload = args.value("payload"), .to = {}});
    if (!sent) return std::unexpected(args.error(sent.error()));
    return Json(nullptr);
  });
  add("emit_to", [&state](const CommandRequest&, const CommandArgs& args) -> CommandResult {
    auto event = event_name(args);
    if (!event) return std::unexpected(event.error());
    if (!args.has("target")) return std::unexpected(args.error("argument \"target\" is missing"));
    auto target = read_event_target(args.value("target"));
    if (!target) return std::unexpected(args.error(target.error()));
    auto sent = state.events.emit(
        {.event = std::move(*event), .payload = args.value("payload"), .to = std::move(*target)});
    if (!sent) return std::unexpected(args.error(sent.error()));
    return Json(nullptr);
  });
  // Listener tables and channel queues in memory, both bounded.
  answer_at_once({"listen", "unlisten", "emit", "emit_to"});
}

ResourcesGroup::ResourcesGroup(PageState& state) : TableGroup("resources") {
  add("close", [&state](const CommandRequest& request, const CommandArgs& args) -> CommandResult {
    auto rid = args.integer("rid", 0, kMaxId);
    if (!rid) return std::unexpected(rid.error());
    auto closed = state.resources.close(request.webview_label, static_cast<ResourceId>(*rid));
    if (!closed) return std::unexpected(args.error(closed.error()));
    return Json(nullptr);
  });
}

}  // namespace velmo::shell
