#!/usr/bin/python3
# A desktop notification server for the tests: owns org.freedesktop.Notifications on the
# session bus of DBUS_SESSION_BUS_ADDRESS, prints "ready", then one line
# "app|summary|body" (line breaks of the body as \n) for every Notify call, and answers
# with an id as a real server does.
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.count = 0

    @dbus.service.method("org.freedesktop.Notifications",
                         in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.count += 1
        print(f"{app}|{summary}|{body}".replace("\n", "\\n"), flush=True)
        return self.count


bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.Notifications", bus)
server = Notifications(bus)
print("ready", flush=True)
GLib.MainLoop().run()
