"""A notification server for the Wayland tests: it does what a desktop's own server (GNOME
Shell's, Plasma's) does on a click and dunst does not, sending an XDG activation token with the
activation, so that the compositor lets the application's window take the focus.

It owns org.freedesktop.Notifications on the session bus, keeps the notifications it was sent
(it draws nothing), and offers one more method, org.velmo.TestNotifications.Click(token): the
user clicked the newest open notification. Its ActivationToken(id, token) and
ActionInvoked(id, "default") signals follow, then NotificationClosed(id, 2), as a server sends
them for a click on the notification's body. A notification without a "default" action is not
clickable: Click fails then, as a click on it would do nothing.

Run: /usr/bin/python3 notification_server.py (needs python3-gi); it prints READY when it owns
the name.
"""

import sys

from gi.repository import Gio, GLib

PATH = "/org/freedesktop/Notifications"
XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="ActivationToken"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="org.velmo.TestNotifications">
    <method name="Click"><arg type="s" name="token" direction="in"/></method>
  </interface>
</node>
"""
CLOSED_BY_USER = 2


class Server:
    def __init__(self):
        self.open = {}  # id -> actions
        self.next_id = 1
        self.connection = None

    def emit(self, name, values):
        self.connection.emit_signal(None, PATH, "org.freedesktop.Notifications", name, values)

    def call(self, connection, sender, path, interface, method, params, invocation):
        if method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("velmo-test", "velmo", "1", "1.2")))
        elif method == "Notify":
            replaces, actions = params[1], params[5]
            number = replaces if replaces in self.open else self.next_id
            if number == self.next_id:
                self.next_id += 1
            self.open[number] = list(actions[0::2])
            invocation.return_value(GLib.Variant("(u)", (number,)))
        elif method == "CloseNotification":
            if self.open.pop(params[0], None) is not None:
                self.emit("NotificationClosed", GLib.Variant("(uu)", (params[0], 3)))
            invocation.return_value(None)
        elif method == "Click":
            if not self.open:
                invocation.return_dbus_error("org.velmo.Error.None", "no open notification")
                return
            number = max(self.open)
            if "default" not in self.open[number]:
                invocation.return_dbus_error("org.velmo.Error.NotClickable",
                                             "the newest notification has no default action")
                return
            del self.open[number]
            self.emit("ActivationToken", GLib.Variant("(us)", (number, params[0])))
            self.emit("ActionInvoked", GLib.Variant("(us)", (number, "default")))
            self.emit("NotificationClosed", GLib.Variant("(uu)", (number, CLOSED_BY_USER)))
            invocation.return_value(None)


def main():
    server = Server()
    loop = GLib.MainLoop()
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    server.connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for interface in info.interfaces:
        server.connection.register_object(PATH, interface, server.call, None, None)

    def acquired(*_):
        print("READY", flush=True)

    def lost(*_):
        print("the name org.freedesktop.Notifications is taken", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name_on_connection(server.connection, "org.freedesktop.Notifications",
                                   Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired, lost)
    loop.run()
    return 1


if __name__ == "__main__":
    sys.exit(main())
