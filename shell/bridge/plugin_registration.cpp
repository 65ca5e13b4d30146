/*
 * Sets up, attaches and registers each plug-in in turn, and collects the page scripts.
 */
#include "shell/bridge/plugin_registration.h"

namespace velmo::shell {

std::expected<std::vector<std::string>, std::string> register_plugins(
    CommandBridge& bridge, const std::vector<std::shared_ptr<Plugin>>& plugins,
    const std::map<std::string, Json>& configured, const std::shared_ptr<PluginHost>& host) {
  std::vector<std::string> page_scripts;
  for (const auto& plugin : plugins) {
    const auto entry = configured.find(plugin->name());
    plugin->setup(entry == configured.end() ? Json(nullptr) : entry->second);
    plugin->attach(host);
    // Stops at the first refusal: plug-ins before this one stay registered, and this one has
    // already been set up and attached.
    if (auto added = bridge.register_group(plugin); !added) return std::unexpected(added.error());
    page_scripts.push_back(plugin->page_script());
  }
  return page_scripts;
}

}  // namespace velmo::shell
