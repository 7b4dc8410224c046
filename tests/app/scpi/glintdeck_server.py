"""Starting glintdeck with --listen for the client tests, and reading its pictures.

The server is asked for port 0 and tells on stderr which free port it took, so tests
never collide with one another or with a real instrument on 5025.
"""

import os
import re
import select
import signal
import struct
import subprocess
import time
import zlib

SKIP = 77  # ctest's SKIP_RETURN_CODE


class Server:
    def __init__(self, binary, *options, listen="0", headless=True, env=None):
        self.process = subprocess.Popen(
            [binary, *(["--headless"] if headless else []), "--listen", listen, *options],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        self.startup_text = ""  # what it printed on stderr up to the address
        self.port = self._read_port()

    def _read_port(self):
        deadline = time.monotonic() + 10
        text = b""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.1)
            if ready:
                chunk = os.read(self.process.stderr.fileno(), 4096)
                if not chunk:
                    break
                text += chunk
                found = re.search(rb"listening on [0-9.]+:(\d+)\n", text)
                if found:
                    self.startup_text = text.decode(errors="replace")
                    return int(found.group(1))
        self.process.kill()
        raise RuntimeError("glintdeck did not start its server: " + text.decode(errors="replace"))

    @property
    def resource(self):
        return f"TCPIP::127.0.0.1::{self.port}::SOCKET"

    def stop(self, signal_number=signal.SIGTERM):
        """SIGTERM, as a service manager sends it; the exit status."""
        self.process.send_signal(signal_number)
        try:
            return self.process.wait(timeout=10)
        finally:
            if self.process.poll() is None:
                self.process.kill()
            self.process.stderr.close()


def run(binary, *options):
    subprocess.run([binary, *options], check=True, stdout=subprocess.DEVNULL, timeout=120)


def definite_block(data):
    """The bytes of an IEEE 488.2 definite-length block that starts `data`."""
    assert data[:1] == b"#", "not a definite-length block"
    digits = int(data[1:2])
    length = int(data[2:2 + digits])
    body = data[2 + digits:2 + digits + length]
    assert len(body) == length, "block cut short"
    return body


def png_pixels(data):
    """(width, height, rows of RGB bytes) of an 8-bit RGB, RGBA or palette PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels, palette = 8, b"", 0, 0, 3, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 3, 6), "only 8-bit RGB(A) or palette is read here"
            channels = {2: 3, 3: 1, 6: 4}[colour]
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = row
        if channels == 1:
            rows.append(b"".join(palette[3 * i:3 * i + 3] for i in row))
        else:
            rows.append(bytes(row[j] for j in range(stride) if channels == 3 or j % 4 != 3))
    return width, height, rows


def bmp_pixels(data):
    """(width, height, rows of RGB bytes, top row first) of a 24-bit BMP."""
    assert data[:2] == b"BM", "not a BMP"
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    bits = struct.unpack("<H", data[28:30])[0]
    assert bits == 24, "only 24-bit BMP is read here"
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        line = data[offset + source * stride:offset + source * stride + width * 3]
        rgb = bytearray(line)
        rgb[0::3], rgb[2::3] = line[2::3], line[0::3]  # stored blue, green, red
        rows.append(bytes(rgb))
    return width, abs(height), rows


def region(rows, left, right):
    return [row[left * 3:right * 3] for row in rows]
