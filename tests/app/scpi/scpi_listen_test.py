"""How the program listens: the warning for an address other than loopback, a port that
is taken, a client that never reads and one whose line is too long beside one that goes
on, the window serving as --headless does, and the signals that end a headless run.

Usage: /usr/bin/python3 scpi_listen_test.py GLINTDECK_BINARY
"""

import os
import signal
import socket
import subprocess
import sys
import time
import unittest

from glintdeck_server import Server, bmp_pixels, definite_block

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"


def ask(port, line):
    """The reply to one line, as bytes: a text line, or a whole block and its line end."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(line.encode() + b"\n")
        reply = b""
        while True:
            if reply[:1] == b"#" and len(reply) >= 2 and len(reply) >= 2 + int(reply[1:2]):
                digits = int(reply[1:2])
                if len(reply) >= 2 + digits + int(reply[2:2 + digits]) + 1:
                    return reply
            elif reply.endswith(b"\n"):
                return reply
            chunk = s.recv(1 << 16)
            if not chunk:
                return reply
            reply += chunk


class Listening(unittest.TestCase):
    def test_an_address_written_out_warns_that_anyone_can_press_keys(self):
        # 0.0.0.0 includes loopback, which is all the test talks to.
        server = Server(BINARY, "--demo", listen="0.0.0.0:0")
        try:
            self.assertIn("anyone who can reach it can press the instrument's keys",
                          server.startup_text)
            self.assertTrue(ask(server.port, "*IDN?").startswith(b"glintdeck,KR-730,"))
        finally:
            self.assertEqual(server.stop(), 0)

    def test_a_bare_port_binds_loopback_without_a_warning(self):
        server = Server(BINARY, "--demo")
        try:
            self.assertIn("listening on 127.0.0.1:", server.startup_text)
            self.assertNotIn("warning", server.startup_text)
        finally:
            self.assertEqual(server.stop(), 0)

    def test_a_port_in_use_is_a_start_up_error(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            result = subprocess.run([BINARY, "--demo", "--headless", "--listen", str(port)],
                                    capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"--listen: cannot listen on 127.0.0.1:{port}", result.stderr.decode())

    def test_sigint_ends_a_headless_run_cleanly(self):
        server = Server(BINARY, "--demo")
        self.assertEqual(ask(server.port, "*OPC?"), b"1\n")
        self.assertEqual(server.stop(signal.SIGINT), 0)

    def test_a_client_that_never_reads_or_sends_too_long_a_line_holds_up_nobody(self):
        server = Server(BINARY, "--demo")
        try:
            stuck = socket.create_connection(("127.0.0.1", server.port), timeout=10)
            stuck.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            stuck.sendall(b":DISP:DATA? BMP\n" * 200)  # about 45 MB of replies, never read
            too_long = socket.create_connection(("127.0.0.1", server.port), timeout=10)
            too_long.sendall(b"*IDN?" + b" " * 5000 + b"\n")
            try:  # closed with bytes unread, so the peer may see a reset
                ended = too_long.recv(100) == b""
            except ConnectionResetError:
                ended = True
            self.assertTrue(ended, "the long line ends its connection")
            too_long.close()
            for _ in range(50):
                self.assertEqual(ask(server.port, "*OPC?"), b"1\n")
            stuck.close()
        finally:
            self.assertEqual(server.stop(), 0)

    def test_the_window_serves_too(self):
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        server = Server(BINARY, "--demo", headless=False, env=environment)
        try:
            self.assertTrue(ask(server.port, "*IDN?").startswith(b"glintdeck,KR-730,"))
            # The window starts the link and the engine once it is shown.
            deadline = time.monotonic() + 10
            while ask(server.port, ":SYST:LINK?") != b"SYNC\n":
                self.assertLess(time.monotonic(), deadline, "the window's link did not start")
                time.sleep(0.1)
            time.sleep(0.3)
            _, _, rows = bmp_pixels(definite_block(ask(server.port, ":DISP:DATA? BMP")))
            self.assertEqual(len(rows), 234)
            self.assertGreater(len(set(rows)), 10, "the picture has content")
        finally:
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
