"""The web server at its edges, with real sockets: requests it must refuse, the control
token, the Origin of a WebSocket, a viewer that never reads beside one that does, and 32
viewers for 10 s that keep the mirror's exchange rate and get the newest picture.

Usage: /usr/bin/python3 web_limits_test.py GLINTDECK_BINARY
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from web_program import Program, Viewer, get, metrics, raw_request, read_viewers, status_of

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"
HEAD_LIMIT = 8192


class BadRequests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.program = Program(BINARY, "--demo")

    @classmethod
    def tearDownClass(cls):
        cls.program.stop()

    def test_each_bad_request_gets_its_error_and_the_server_goes_on(self):
        port = self.program.port
        host = f"Host: 127.0.0.1:{port}\r\n"
        cases = [
            ("header past the limit", b"GET / HTTP/1.1\r\n" + host.encode() +
             b"X-Filler: " + b"a" * (HEAD_LIMIT + 100) + b"\r\n\r\n", 431),
            ("head that never ends, past the limit", b"GET / HTTP/1.1\r\nX: " + b"b" * 20000, 431),
            ("a .. segment", f"GET /../etc/passwd HTTP/1.1\r\n{host}\r\n".encode(), 400),
            ("a .. segment after a real path", f"GET /metrics/../ HTTP/1.1\r\n{host}\r\n".encode(), 400),
            ("a percent-encoded ..", f"GET /%2e%2E/app.js HTTP/1.1\r\n{host}\r\n".encode(), 400),
            ("a backslash", f"GET /..\\app.js HTTP/1.1\r\n{host}\r\n".encode(), 400),
            ("an unknown path", f"GET /etc/passwd HTTP/1.1\r\n{host}\r\n".encode(), 404),
            ("not HTTP", b"HELLO\r\n\r\n", 400),
            ("a body", f"POST /metrics HTTP/1.1\r\n{host}Content-Length: 3\r\n\r\nabc".encode(), 405),
            ("a handshake without its key", f"GET /ws HTTP/1.1\r\n{host}Upgrade: websocket\r\n"
             "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
             f"Origin: http://127.0.0.1:{port}\r\n\r\n".encode(), 400),
            ("a handshake of another version", f"GET /ws HTTP/1.1\r\n{host}Upgrade: websocket\r\n"
             "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
             f"Sec-WebSocket-Version: 8\r\nOrigin: http://127.0.0.1:{port}\r\n\r\n".encode(), 400),
        ]
        for name, request, expected in cases:
            with self.subTest(name):
                reply = raw_request(port, request)
                self.assertEqual(status_of(reply), expected, reply[:200])
                body = reply.partition(b"\r\n\r\n")[2]
                self.assertNotIn(b"root:", body)
                self.assertLess(len(body), 100, "an error, and nothing else")
        status, body = get(self.program.url("/metrics"))
        self.assertEqual(status, 200)
        self.assertIn(b"glintdeck_exchanges_total", body)

    def test_a_second_request_on_one_connection_is_cut_off(self):
        # Every response says "Connection: close"; what follows is not served.
        port = self.program.port
        request = f"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode()
        reply = raw_request(port, request + f"GET /../x HTTP/1.1\r\nHost: h\r\n\r\n".encode())
        self.assertEqual(reply.count(b"HTTP/1.1 "), 1, reply[:300])
        self.assertTrue(reply.startswith(b"HTTP/1.1 200 "), reply[:300])

    def test_a_foreign_origin_is_refused_and_the_own_one_is_taken(self):
        port = self.program.port
        self.assertEqual(Viewer(port, origin="http://evil.example").status, 403)
        self.assertEqual(Viewer(port, origin="").status, 403)
        own = Viewer(port)
        self.assertEqual(own.status, 101)
        read_viewers([own], 1.0)
        self.assertGreater(own.pictures, 0)
        own.close()


class Watch(unittest.TestCase):
    def test_catches_are_counted_listed_and_downloaded(self):
        folder = tempfile.mkdtemp(prefix="glintdeck-web-catches-")
        # The demo's CH2 swings 0.308 V peak to peak: the rule fires on every frame.
        program = Program(BINARY, "--demo", "--watch", "VPP CH2 > 0.1V", "--catch-dir", folder,
                          "--catch-before", "0.5", "--catch-after", "0.5")
        try:
            deadline = time.monotonic() + 20
            status = 404
            while time.monotonic() < deadline and status != 200:
                time.sleep(0.5)
                status, body = get(program.url("/catch?n=1&file=screen.png"))
            self.assertEqual(status, 200)
            self.assertTrue(body.startswith(b"\x89PNG"), "the catch's screen")
            m = metrics(program)
            self.assertGreaterEqual(m[("glintdeck_watch_catches_total", "")], 1)
            self.assertGreater(m[("glintdeck_watch_rule_failures_total", "")], 0)
            self.assertEqual(get(program.url("/catch?n=1&file=../../etc/passwd"))[0], 404)
            self.assertEqual(get(program.url("/catch?n=99&file=frame.csv"))[0], 404)
            viewer = Viewer(program.port)
            read_viewers([viewer], 1.5)
            viewer.close()
        finally:
            program.stop()
            shutil.rmtree(folder, ignore_errors=True)


class StartUp(unittest.TestCase):
    def test_a_taken_port_is_a_start_up_error(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            run = subprocess.run([BINARY, "--demo", "--headless", "--http",
                                  str(taken.getsockname()[1])],
                                 capture_output=True, text=True, timeout=20)
        self.assertEqual(run.returncode, 2)
        self.assertIn("--http: cannot listen on 127.0.0.1:", run.stderr)


class IdleConnections(unittest.TestCase):
    def test_when_full_the_longest_idle_goes_and_the_silent_are_dropped_in_time(self):
        program = Program(BINARY, "--demo")
        try:
            silent = []
            for _ in range(16):
                s = socket.create_connection(("127.0.0.1", program.port), timeout=20)
                s.sendall(b"GET / HTTP/1.1\r\n")  # and nothing more
                silent.append(s)
                time.sleep(0.05)
            started = time.monotonic()
            # All 16 request slots are taken: a newcomer is served, the oldest goes.
            self.assertEqual(get(program.url("/metrics"))[0], 200)
            self.assertEqual(silent[0].recv(100), b"", "the longest-idle connection is closed")
            for s in silent[1:]:
                self.assertEqual(s.recv(100), b"", "a silent connection is closed in time")
            waited = time.monotonic() - started
            self.assertGreater(waited, 8)
            self.assertLess(waited, 20)
            for s in silent:
                s.close()
        finally:
            program.stop()


class ControlToken(unittest.TestCase):
    def test_without_the_token_every_request_but_the_metrics_and_assets_gets_403(self):
        program = Program(BINARY, "--demo", "--http-control")
        try:
            for path in ["/", "/screen.png", "/frame.csv", "/?token=" + "0" * 32,
                         "/?token=" + program.token[:-1]]:
                with self.subTest(path):
                    self.assertEqual(get(program.url(path))[0], 403)
            self.assertEqual(Viewer(program.port).status, 403)
            self.assertEqual(Viewer(program.port, "/ws?token=" + "f" * 32).status, 403)
            for path in ["/metrics", "/app.js"]:
                self.assertEqual(get(program.url(path))[0], 200)
            self.assertEqual(get(program.url("/?token=" + program.token))[0], 200)
            viewer = Viewer(program.port, "/ws?token=" + program.token)
            self.assertEqual(viewer.status, 101)
            viewer.close()
            self.assertNotIn(program.token, program.startup_text.replace(
                f"controls at http://127.0.0.1:{program.port}/?token={program.token}", ""),
                "the token is printed once, in the page's address")
        finally:
            program.stop()

    def test_without_control_a_key_message_presses_nothing(self):
        program = Program(BINARY, "--demo")
        try:
            viewer = Viewer(program.port)
            read_viewers([viewer], 1.0)
            viewer.send_text('{"type":"key","code":15}')
            read_viewers([viewer], 1.5)
            self.assertEqual(metrics(program)[("glintdeck_keys_sent_total", "")], 0)
        finally:
            program.stop()


class Viewers(unittest.TestCase):
    def test_the_window_serves_the_page_too(self):
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        program = Program(BINARY, "--demo", headless=False, env=environment)
        try:
            viewer = Viewer(program.port)
            deadline = time.monotonic() + 10
            while viewer.pictures < 3 and time.monotonic() < deadline:
                read_viewers([viewer], 0.2)
            self.assertGreaterEqual(viewer.pictures, 3, "the window's screen reaches the viewer")
            self.assertEqual(metrics(program)[("glintdeck_link_state", '{state="synchronised"}')], 1)
            viewer.close()
        finally:
            self.assertEqual(program.stop(), 0)

    def test_a_viewer_that_never_reads_is_dropped_and_one_that_reads_goes_on(self):
        program = Program(BINARY, "--demo")
        try:
            stuck = Viewer(program.port, receive_buffer=4096)
            reader = Viewer(program.port)
            deadline = time.monotonic() + 40
            dropped = 0
            while time.monotonic() < deadline and dropped == 0:
                read_viewers([reader], 1.0)
                dropped = metrics(program)[("glintdeck_web_viewers_dropped_total", "")]
            self.assertEqual(dropped, 1, "the viewer that never reads is dropped")
            before = reader.pictures
            read_viewers([reader], 1.0)
            self.assertFalse(reader.closed)
            self.assertGreater(reader.pictures, before, "the reading viewer still gets pictures")
            self.assertEqual(metrics(program)[("glintdeck_web_viewers", "")], 1)
            stuck.close()
        finally:
            program.stop()

    def test_32_viewers_keep_the_exchange_rate_and_get_the_newest_picture(self):
        program = Program(BINARY, "--demo")
        try:
            time.sleep(1.0)
            first = metrics(program)[("glintdeck_exchanges_total", "")]
            time.sleep(3.0)
            alone = (metrics(program)[("glintdeck_exchanges_total", "")] - first) / 3.0
            viewers = [Viewer(program.port) for _ in range(32)]
            self.assertTrue(all(v.status == 101 for v in viewers))
            start = metrics(program)[("glintdeck_exchanges_total", "")]
            read_viewers(viewers, 10.0)
            watched = (metrics(program)[("glintdeck_exchanges_total", "")] - start) / 10.0
            self.assertGreater(watched, 0.9 * alone, f"{watched:.2f}/s watched, {alone:.2f}/s alone")
            newest = metrics(program)[("glintdeck_pictures_drawn_total", "")]
            read_viewers(viewers, 1.0)
            for i, viewer in enumerate(viewers):
                self.assertFalse(viewer.closed, f"viewer {i} was closed")
                self.assertGreaterEqual(viewer.picture, newest, f"viewer {i} is behind")
            # A 33rd viewer is taken; the one that said nothing for longest makes room.
            late = Viewer(program.port)
            self.assertEqual(late.status, 101)
            read_viewers([late], 1.0)
            self.assertGreater(late.pictures, 0)
            self.assertEqual(metrics(program)[("glintdeck_web_viewers", "")], 32)
            for viewer in viewers + [late]:
                viewer.close()
        finally:
            program.stop()


if __name__ == "__main__":
    unittest.main()
