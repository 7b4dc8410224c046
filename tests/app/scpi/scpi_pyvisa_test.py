"""pyvisa with pyvisa-py against glintdeck's SCPI socket.

Usage: /usr/bin/python3 scpi_pyvisa_test.py GLINTDECK_BINARY
A replayed capture gives a screen and a frame that stand still once it is used up, so the
socket's picture and waveform can be held against --snapshot and --export of the same
capture; a live demo shows a key changing the menu page.
"""

import csv
import io
import os
import subprocess
import sys
import tempfile
import time
import unittest

from glintdeck_server import SKIP, Server, bmp_pixels, png_pixels, region, run

try:
    import pyvisa
except ImportError:
    print("skipped: python3-pyvisa is not installed")
    sys.exit(SKIP)

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"
MENU_LEFT, MENU_RIGHT = 264, 320  # the soft-key column of the screen
DISPLAY_KEY = 15


def open_instrument(manager, server):
    instrument = manager.open_resource(server.resource, read_termination="\n",
                                       write_termination="\n", timeout=5000)
    return instrument


def wait_until_still(instrument):
    """Waits for the replay to end: link offline and two pictures alike."""
    deadline = time.monotonic() + 60
    previous = None
    while time.monotonic() < deadline:
        picture = bytes(instrument.query_binary_values(":DISP:DATA? PNG", datatype="B",
                                                       container=bytes))
        if instrument.query(":SYST:LINK?") == "OFFLINE" and picture == previous:
            return picture
        previous = picture
        time.sleep(0.5)
    raise AssertionError("the replay did not come to rest")


class ReplayedCapture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.capture = f"{d}/demo.pcap"
        run(BINARY, "--demo", "--record", cls.capture, "--snapshot", f"{d}/live.png",
            "--wait", "1.5")
        cls.snapshot, cls.export = f"{d}/snapshot.png", f"{d}/export.csv"
        run(BINARY, "--replay", cls.capture, "--snapshot", cls.snapshot, "--export", cls.export)
        cls.server = Server(BINARY, "--replay", cls.capture, "--listen-allow-files", d)
        cls.manager = pyvisa.ResourceManager("@py")
        cls.instrument = open_instrument(cls.manager, cls.server)
        cls.still_picture = wait_until_still(cls.instrument)

    @classmethod
    def tearDownClass(cls):
        cls.instrument.close()
        cls.manager.close()
        status = cls.server.stop()
        cls.folder.cleanup()
        assert status == 0, f"glintdeck ended with {status} on SIGTERM"

    def test_identifies_itself(self):
        maker, model, serial, version = self.instrument.query("*IDN?").split(",")
        self.assertEqual((maker, model, serial), ("glintdeck", "KR-730", "0"))
        self.assertRegex(version, r"^\d+\.\d+")

    def test_screen_is_the_snapshot(self):
        width, height, rows = png_pixels(self.still_picture)
        self.assertEqual((width, height), (320, 234))
        with open(self.snapshot, "rb") as f:
            self.assertEqual(png_pixels(f.read()), (width, height, rows))

    def test_waveform_is_the_csv_export(self):
        with open(self.export, newline="") as f:
            table = list(csv.DictReader(line for line in f if not line.startswith("#")))
        for channel in ("CH1", "CH2"):
            self.instrument.write(f":WAV:SOUR {channel}")
            # A definite-length block ("#8" and eight digits) of comma-separated volts.
            reply = self.instrument.query(":WAV:DATA?")
            self.assertEqual(int(reply[2:10]), len(reply) - 10)
            values = reply[10:].split(",")
            column = [row[f"{channel.lower()}_V"] or "9.9E37" for row in table]
            self.assertEqual(values, column, channel)
            self.assertEqual(self.instrument.query(":SYST:ERR?"), '+0,"No error"')

    def test_byte_samples_and_preamble_give_the_csv_volts(self):
        with open(self.export, newline="") as f:
            table = list(csv.DictReader(line for line in f if not line.startswith("#")))
        self.instrument.write(":WAV:SOUR CH1")
        self.instrument.write(":WAV:FORM BYTE")
        try:
            fields = self.instrument.query(":WAV:PRE?").split(",")
            samples = self.instrument.query_binary_values(":WAV:DATA?", datatype="B")
        finally:
            self.instrument.write(":WAV:FORM ASCII")
        x_increment, x_origin = float(fields[4]), float(fields[5])
        y_increment, y_reference = float(fields[7]), float(fields[9])
        self.assertEqual(len(samples), int(fields[2]))
        for k, row in enumerate(table):
            self.assertAlmostEqual(x_origin + k * x_increment, float(row["time_s"]), places=12)
            if row["ch1_V"]:
                self.assertAlmostEqual((samples[k] - y_reference) * y_increment,
                                       float(row["ch1_V"]), places=9)

    def test_export_over_the_socket_writes_the_command_line_export(self):
        target = f"{self.folder.name}/socket.csv"
        self.instrument.write(':EXPort "socket.csv"')
        self.assertEqual(self.instrument.query(":SYST:ERR?"), '+0,"No error"')
        with open(target) as ours, open(self.export) as reference:
            self.assertEqual(ours.read(), reference.read())

    def test_errors_queue_in_order(self):
        self.instrument.write(":NO:SUCH:THING")
        self.instrument.write(":MEAS:FREQ? CH3")
        self.assertEqual(self.instrument.query(":SYST:ERR?"), '-113,"Undefined header"')
        self.assertEqual(self.instrument.query(":SYST:ERR?"), '-224,"Illegal parameter value"')
        self.assertEqual(self.instrument.query(":SYST:ERR?"), '+0,"No error"')
        self.assertEqual(self.instrument.query("*OPC?"), "1")


class LiveDemo(unittest.TestCase):
    def test_a_key_changes_the_menu_page_in_the_next_screen(self):
        with tempfile.TemporaryDirectory() as d:
            reference = f"{d}/display_page.png"
            run(BINARY, "--demo", "--keys", str(DISPLAY_KEY), "--snapshot", reference,
                "--wait", "0.5")
            with open(reference, "rb") as f:
                _, _, page = png_pixels(f.read())
        server = Server(BINARY, "--demo")
        manager = pyvisa.ResourceManager("@py")
        try:
            instrument = open_instrument(manager, server)
            deadline = time.monotonic() + 10
            while instrument.query(":SYSTem:LINK?") != "SYNC":
                self.assertLess(time.monotonic(), deadline, "the demo did not synchronise")
                time.sleep(0.1)
            time.sleep(0.5)
            before = bmp_pixels(bytes(instrument.query_binary_values(
                ":DISP:DATA? BMP", datatype="B", container=bytes)))
            self.assertEqual(before[:2], (320, 234))
            self.assertNotEqual(region(before[2], MENU_LEFT, MENU_RIGHT),
                                region(page, MENU_LEFT, MENU_RIGHT))
            # The query after a key waits for the instrument's answer to it: the very
            # next screen shows the page.
            instrument.write(":KEY DISPLAY")
            after = bmp_pixels(bytes(instrument.query_binary_values(
                ":DISP:DATA? BMP", datatype="B", container=bytes)))
            self.assertEqual(region(after[2], MENU_LEFT, MENU_RIGHT),
                             region(page, MENU_LEFT, MENU_RIGHT))
            self.assertEqual(instrument.query(":SYST:ERR?"), '+0,"No error"')
            instrument.close()
        finally:
            manager.close()
            self.assertEqual(server.stop(), 0)


class DocumentedExample(unittest.TestCase):
    """The Python example of docs/remote.md, run as it stands against a live demo."""

    def test_saves_a_screenshot_and_a_csv(self):
        docs = os.path.join(os.path.dirname(__file__), "..", "..", "..", "docs", "remote.md")
        with open(docs) as f:
            text = f.read()
        example = text.split("## From Python", 1)[1].split("```python\n", 1)[1].split("```")[0]
        self.assertIn("::5025::", example)
        server = Server(BINARY, "--demo")
        try:
            deadline = time.monotonic() + 10
            manager = pyvisa.ResourceManager("@py")
            instrument = open_instrument(manager, server)
            while instrument.query(":SYST:LINK?") != "SYNC":
                self.assertLess(time.monotonic(), deadline, "the demo did not synchronise")
                time.sleep(0.1)
            time.sleep(0.5)  # a waveform mirrored
            instrument.close()
            manager.close()
            with tempfile.TemporaryDirectory() as d:
                script = f"{d}/example.py"
                with open(script, "w") as f:
                    f.write(example.replace("::5025::", f"::{server.port}::"))
                result = subprocess.run([sys.executable, script], cwd=d, capture_output=True,
                                        text=True, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn('0,"No error"', result.stdout)
                with open(f"{d}/screen.png", "rb") as f:
                    self.assertEqual(png_pixels(f.read())[:2], (320, 234))
                with open(f"{d}/waveform.csv", newline="") as f:
                    rows = list(csv.DictReader(f))
                self.assertEqual(len(rows), 248)
                times = [float(r["time_s"]) for r in rows]
                self.assertEqual(times, sorted(times))
                self.assertTrue(all(r["ch1_V"] for r in rows), "the demo's CH1 has every sample")
        finally:
            self.assertEqual(server.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
