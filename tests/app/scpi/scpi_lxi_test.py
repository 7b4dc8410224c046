"""lxi-tools against glintdeck's SCPI socket: *IDN? and the screen as a raw block.

Usage: /usr/bin/python3 scpi_lxi_test.py GLINTDECK_BINARY
"""

import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from glintdeck_server import SKIP, Server, definite_block, png_pixels, run

if shutil.which("lxi") is None:
    print("skipped: lxi (lxi-tools) is not installed")
    sys.exit(SKIP)

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"


def lxi(port, command):
    return subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", "--port", str(port), "--raw",
                           command], check=True, capture_output=True, timeout=30).stdout


class Lxi(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        capture, cls.snapshot = f"{d}/demo.pcap", f"{d}/snapshot.png"
        run(BINARY, "--demo", "--record", capture, "--snapshot", f"{d}/live.png", "--wait", "1")
        run(BINARY, "--replay", capture, "--snapshot", cls.snapshot)
        cls.server = Server(BINARY, "--replay", capture)

    @classmethod
    def tearDownClass(cls):
        status = cls.server.stop()
        cls.folder.cleanup()
        assert status == 0, f"glintdeck ended with {status} on SIGTERM"

    def test_identifies_itself(self):
        self.assertRegex(lxi(self.server.port, "*IDN?").decode(),
                         r"^glintdeck,KR-730,0,\d+\.\d+\n$")

    def test_screenshot_from_the_raw_block_is_the_snapshot(self):
        # Once the capture is used up the link is offline and the screen stands still.
        deadline = time.monotonic() + 60
        while lxi(self.server.port, ":SYST:LINK?") != b"OFFLINE\n":
            self.assertLess(time.monotonic(), deadline, "the replay did not end")
            time.sleep(0.2)
        time.sleep(0.5)
        # PNG: lxi-tools 2.4 often damages a block as large as the BMP (225 kB) in raw mode,
        # zeroes where part of it arrived late; a PNG of the screen is a few kB.
        reply = lxi(self.server.port, ":DISP:DATA? PNG")
        width, height, rows = png_pixels(definite_block(reply))
        self.assertEqual((width, height), (320, 234))
        with open(self.snapshot, "rb") as f:
            self.assertEqual(png_pixels(f.read()), (width, height, rows))


if __name__ == "__main__":
    unittest.main(verbosity=2)
