/*
 * Turns an optional proxy URL into WebKit's custom proxy mode on a data manager, which stays
 * untouched when there is none.
 */
#include "shell/gtk/network_proxy.h"

#include <string>

#include "definition/webview_attributes.h"
#include "shell/gtk/webkit_ptr.h"

namespace velmo::shell::gtk {

void apply_network_proxy(WebKitWebsiteDataManager* data, const std::optional<url::Url>& proxy) {
  if (!proxy) return;
  const std::string address = definition::proxy_server(*proxy);
  // The null means that no hosts bypass the proxy.
  const ProxySettingsPtr settings(webkit_network_proxy_settings_new(address.c_str(), nullptr));
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         settings.get());
}

}  // namespace velmo::shell::gtk
