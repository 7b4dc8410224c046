"""The program's server at its edges: a silent connection closed after --listen-idle,
:EXPort inside --listen-allow-files DIR only, and the simulated instrument's faults from
--demo-fault and :SYSTem:FAULt as :SYSTem:LINK? reports them (STALL after 3 s without an
answer, OFFLINE unplugged, SYNC again once plugged in).

Usage: /usr/bin/python3 scpi_faults_test.py GLINTDECK_BINARY
"""

import os
import socket
import sys
import tempfile
import time
import unittest

from glintdeck_server import Server

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"


class Client:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.buffer = b""

    def ask(self, line):
        self.socket.sendall(line.encode() + b"\n")
        while b"\n" not in self.buffer:
            chunk = self.socket.recv(4096)
            if not chunk:
                raise ConnectionError("closed by the server")
            self.buffer += chunk
        reply, self.buffer = self.buffer.split(b"\n", 1)
        return reply.decode()

    def close(self):
        self.socket.close()


def wait_for_link(client, answer, seconds):
    deadline = time.monotonic() + seconds
    seen = None
    while time.monotonic() < deadline:
        seen = client.ask(":SYST:LINK?")
        if seen == answer:
            return seen
        time.sleep(0.1)
    return seen


class Edges(unittest.TestCase):
    def test_a_silent_connection_is_closed_after_the_idle_limit(self):
        server = Server(BINARY, "--demo", "--listen-idle", "1")
        try:
            silent = socket.create_connection(("127.0.0.1", server.port), timeout=5)
            start = time.monotonic()
            self.assertEqual(silent.recv(1), b"")  # closed by the server
            lasted = time.monotonic() - start
            silent.close()
            self.assertGreaterEqual(lasted, 0.9)
            self.assertLess(lasted, 3)
            talker = Client(server.port)
            self.assertEqual(talker.ask("*OPC?"), "1")
            talker.close()
        finally:
            self.assertEqual(server.stop(), 0)

    def test_exports_land_inside_the_folder_only(self):
        with tempfile.TemporaryDirectory() as root:
            folder = os.path.join(root, "exports")
            os.mkdir(folder)
            with open(os.path.join(root, "notes.txt"), "w") as notes:
                notes.write("notes")
            os.symlink(os.path.join(root, "notes.txt"), os.path.join(folder, "link.csv"))
            server = Server(BINARY, "--demo", "--listen-allow-files", folder)
            try:
                c = Client(server.port)
                self.assertEqual(wait_for_link(c, "SYNC", 10), "SYNC")
                time.sleep(0.5)  # a frame mirrored
                for name in ("link.csv,OVER", "../escaped.csv", root + "/escaped.csv"):
                    c.socket.sendall(f':EXP "{name}"\n'.encode() if "," not in name
                                     else f":EXP {name}\n".encode())
                    self.assertTrue(c.ask(":SYST:ERR?").startswith('-257,"File name error'),
                                    name)
                c.socket.sendall(b':EXP "wave.csv"\n')
                self.assertEqual(c.ask(":SYST:ERR?"), '+0,"No error"')
                c.socket.sendall(b':EXP "wave.csv"\n')
                self.assertIn("file exists", c.ask(":SYST:ERR?"))
                c.socket.sendall(b':EXP "wave.csv",OVERwrite\n')
                self.assertEqual(c.ask(":SYST:ERR?"), '+0,"No error"')
                c.close()
            finally:
                self.assertEqual(server.stop(), 0)
            with open(os.path.join(root, "notes.txt")) as notes:
                self.assertEqual(notes.read(), "notes")
            self.assertFalse(os.path.exists(os.path.join(root, "escaped.csv")))
            with open(os.path.join(folder, "wave.csv")) as wave:
                self.assertTrue(wave.read().startswith("# program: glintdeck"))

    def test_faults_over_scpi_show_in_the_link_state(self):
        server = Server(BINARY, "--demo")
        try:
            c = Client(server.port)
            self.assertEqual(wait_for_link(c, "SYNC", 10), "SYNC")
            c.socket.sendall(b":SYST:FAUL STALL\n")
            time.sleep(2)
            self.assertEqual(c.ask(":SYST:LINK?"), "SYNC")  # not yet three seconds
            self.assertEqual(wait_for_link(c, "STALL", 5), "STALL")
            c.socket.sendall(b":SYST:FAUL PLUG\n")
            self.assertEqual(wait_for_link(c, "SYNC", 10), "SYNC")
            c.socket.sendall(b":SYST:FAUL UNPLUG\n")
            self.assertEqual(wait_for_link(c, "OFFLINE", 10), "OFFLINE")
            c.socket.sendall(b":SYST:FAUL PLUG\n")
            self.assertEqual(wait_for_link(c, "SYNC", 15), "SYNC")
            c.socket.sendall(b":SYST:FAUL glitch\n")  # one spoilt frame; the link stays
            time.sleep(0.5)
            self.assertEqual(c.ask(":SYST:LINK?"), "SYNC")
            self.assertEqual(c.ask(":SYST:ERR?"), '+0,"No error"')
            c.close()
        finally:
            self.assertEqual(server.stop(), 0)

    def test_a_fault_schedule_from_the_command_line(self):
        server = Server(BINARY, "--demo", "--demo-fault", "noise@1,plug@6")
        try:
            c = Client(server.port)
            self.assertEqual(wait_for_link(c, "STALL", 8), "STALL")
            self.assertEqual(wait_for_link(c, "SYNC", 12), "SYNC")
            c.close()
        finally:
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main()
