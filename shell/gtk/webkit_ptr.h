// Owning handles for the GDK and WebKit objects of the window process, on the same two
// templates as the GLib ones (gobject/gobject_ptr.h): adopt and retain work for these too.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/gtk/gobject/gobject_ptr.h"

namespace velmo::shell::gtk {

// Reference-counted kinds.
using ScriptDialogPtr =
    handle::Counted<WebKitScriptDialog,
                    handle::CountWith<&webkit_script_dialog_ref, &webkit_script_dialog_unref>>;
using UserScriptPtr =
    handle::Counted<WebKitUserScript,
                    handle::CountWith<&webkit_user_script_ref, &webkit_user_script_unref>>;
template <>
struct CountedKind<WebKitScriptDialog> {
  using Ptr = ScriptDialogPtr;
};
template <>
struct CountedKind<WebKitUserScript> {
  using Ptr = UserScriptPtr;
};

// Plain kinds.
using GdkEventPtr = handle::Unique<GdkEvent*, &gdk_event_free>;
using ProxySettingsPtr =
    handle::Unique<WebKitNetworkProxySettings*, &webkit_network_proxy_settings_free>;

}  // namespace velmo::shell::gtk
