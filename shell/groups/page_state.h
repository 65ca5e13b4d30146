// What the shell keeps for the pages of its web views: their resources, their frames'
// channels and their event listeners. All of a web view's state goes when its page does.
#pragma once

#include <string_view>

#include "shell/groups/channel_table.h"
#include "shell/groups/event_hub.h"
#include "shell/groups/resource_table.h"

namespace velmo::shell {

struct PageState {
  ResourceTable resources;
  ChannelTable channels;
  EventHub events{channels};

  // The web view's page went away (navigation or closed window).
  void forget(std::string_view webview) {
    events.forget(webview);
    channels.forget(webview);
    resources.forget(webview);
  }
};

}  // namespace velmo::shell
