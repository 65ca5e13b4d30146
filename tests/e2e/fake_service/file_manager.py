"""a fake of the desktop's file manager on the session bus: owns org.freedesktop.FileManager1
and appends the addresses of each ShowItems call to a file, one a line. Prints "ready" once it
owns the name.

    python3 file_manager.py RECORD_FILE        (DBUS_SESSION_BUS_ADDRESS names the bus)
"""

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>
"""


def main():
    record = sys.argv[1]
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        uris, _startup = parameters.unpack()
        with open(record, "a", encoding="utf-8") as out:
            for uri in uris:
                out.write(f"{method} {uri}\n")
        invocation.return_value(None)

    def on_bus(connection, _name):
        connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0], on_call,
                                   None, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    def on_lost(_connection, _name):
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1",
                     Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
    loop.run()


if __name__ == "__main__":
    main()
