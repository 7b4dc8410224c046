"""Starting glintdeck with --http for the web tests, a small WebSocket client of our own
(raw sockets, so a test controls its Origin and whether it reads), and /metrics read back.

The server is asked for port 0 and tells on stderr which free port it took.
"""

import base64
import os
import re
import select
import signal
import socket
import struct
import subprocess
import time
import urllib.request

SKIP = 77  # ctest's SKIP_RETURN_CODE


class Program:
    def __init__(self, binary, *options, http="0", headless=True, env=None):
        self.process = subprocess.Popen(
            [binary, *(["--headless"] if headless else []), "--http", http, *options],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        self.startup_text = ""
        self.token = ""
        self.port = self._read_port(control="--http-control" in options)

    def _read_port(self, control):
        deadline = time.monotonic() + 10
        text = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.1)
            if ready:
                chunk = os.read(self.process.stderr.fileno(), 4096)
                if not chunk:
                    break
                text += chunk
                port = re.search(rb"web server listening on [0-9.]+:(\d+)\n", text)
                token = re.search(rb"token=([0-9a-f]{32})\n", text)
                if port and (token or not control):
                    self.startup_text = text.decode(errors="replace")
                    self.token = token.group(1).decode() if token else ""
                    return int(port.group(1))
        self.process.kill()
        raise RuntimeError("glintdeck did not start its web server: " + text.decode(errors="replace"))

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=10)
        finally:
            if self.process.poll() is None:
                self.process.kill()
            self.process.stderr.close()


def get(url, timeout=10):
    """(status, body) of a GET."""
    try:
        with urllib.request.urlopen(url, timeout=timeout) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


def metrics(program):
    """{(name, labels text): value} of /metrics."""
    status, body = get(program.url("/metrics"))
    assert status == 200, status
    values = {}
    for line in body.decode().splitlines():
        if line.startswith("#") or not line:
            continue
        found = re.match(r"([a-z_]+)(\{[^}]*\})? (\S+)$", line)
        assert found, "not a sample line: " + line
        values[(found.group(1), found.group(2) or "")] = float(found.group(3))
    return values


def raw_request(port, data, timeout=10):
    """Sends `data` and returns everything the server answered until it closed."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        reply = b""
        while True:
            try:
                chunk = s.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            reply += chunk
        return reply


def status_of(reply):
    found = re.match(rb"HTTP/1\.1 (\d{3}) ", reply)
    return int(found.group(1)) if found else None


class Viewer:
    """A WebSocket viewer of the page: it reads pictures and status lines on demand."""

    def __init__(self, port, path="/ws", origin=None, receive_buffer=None):
        self.sock = socket.socket()
        if receive_buffer:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.sock.settimeout(10)
        self.sock.connect(("127.0.0.1", port))
        host = f"127.0.0.1:{port}"
        key = base64.b64encode(os.urandom(16)).decode()
        origin = origin if origin is not None else "http://" + host
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           f"Sec-WebSocket-Version: 13\r\nOrigin: {origin}\r\n\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = status_of(head + b"\r\n")
        if self.status != 101:
            self.sock.close()
        self.picture = -1  # the newest picture number received
        self.pictures = 0
        self.closed = False

    def fileno(self):
        return self.sock.fileno()

    def send_text(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        assert len(payload) < 126
        self.sock.sendall(bytes([0x81, 0x80 | len(payload)]) + mask + masked)

    def read_available(self):
        """Reads what the socket has and takes every whole message from it."""
        try:
            chunk = self.sock.recv(1 << 20)
        except (ConnectionResetError, socket.timeout):
            chunk = b""
        if not chunk:
            self.closed = True
            return
        self.buffer += chunk
        while True:
            message = self._take_message()
            if message is None:
                return
            opcode, payload = message
            if opcode == 2 and len(payload) >= 24:
                self.picture = max(self.picture, struct.unpack("<Q", payload[8:16])[0])
                self.pictures += 1
            elif opcode == 8:
                self.closed = True

    def _take_message(self):
        b = self.buffer
        if len(b) < 2:
            return None
        length, at = b[1] & 0x7F, 2
        if length == 126:
            if len(b) < 4:
                return None
            length, at = struct.unpack(">H", b[2:4])[0], 4
        elif length == 127:
            if len(b) < 10:
                return None
            length, at = struct.unpack(">Q", b[2:10])[0], 10
        if len(b) < at + length:
            return None
        self.buffer = b[at + length:]
        return b[0] & 0x0F, b[at:at + length]

    def close(self):
        self.sock.close()


def read_viewers(viewers, seconds):
    """Lets every viewer read for `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        open_ones = [v for v in viewers if not v.closed]
        if not open_ones:
            return
        ready, _, _ = select.select(open_ones, [], [], 0.1)
        for viewer in ready:
            viewer.read_available()
