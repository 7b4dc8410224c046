"""pymeasure's Keysight DSOX1102G driver, unchanged, against glintdeck's SCPI socket.

Usage: /usr/bin/python3 scpi_pymeasure_test.py GLINTDECK_BINARY
The driver talks to `--demo --headless --listen` over pyvisa-py, as a bench script would
talk to that scope: settings by value, the run keys, the setup strings it parses, the
waveform and the screen. After each step the instrument's error queue must be empty.
"""

import csv
import io
import logging
import os
import sys
import tempfile
import time
import unittest

from glintdeck_server import SKIP, Server, png_pixels, run

try:
    import pyvisa
    from pymeasure.instruments.keysight import KeysightDSOX1102G
except ImportError as missing:
    print(f"skipped: {missing.name} is not installed")
    sys.exit(SKIP)

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"
DRIVER_LOG = "pymeasure.instruments.keysight.keysightDSOX1102G"
STATUS_BAND = (219, 234)  # the rows of the channel status lines
CH1_VDIV_CCW = 175  # one step of CH1's VOLTS/DIV knob towards larger volts


def open_driver(server):
    # pyvisa-py needs the line end named for a raw socket; everything else is the driver's.
    return KeysightDSOX1102G(server.resource, visa_library="@py", read_termination="\n",
                             write_termination="\n")


def image_of(scope, palette="color"):
    """download_image() as it stands. The driver reads the block with read_raw, which over a
    raw socket stops at the first line-end byte inside the PNG unless the terminator is off
    for that read; pyvisa-py then ends the read when the socket has gone quiet."""
    connection = scope.adapter.connection
    scope.ask("*OPC?")  # settings still under way finish first, with the terminator on
    timeout = connection.timeout
    connection.read_termination = None
    connection.set_visa_attribute(pyvisa.constants.VI_ATTR_SUPPRESS_END_EN, False)
    connection.timeout = 600
    try:
        picture = bytes(scope.download_image(color_palette=palette))
        return picture[:-1] if picture.endswith(b"\n") else picture  # the block's line end
    finally:
        connection.set_visa_attribute(pyvisa.constants.VI_ATTR_SUPPRESS_END_EN, True)
        connection.read_termination = "\n"
        connection.timeout = timeout


class Driver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.server = Server(BINARY, "--demo", "--listen-allow-files", cls.folder.name)
        cls.scope = open_driver(cls.server)
        deadline = time.monotonic() + 10
        while cls.scope.ask(":SYST:LINK?") != "SYNC" and time.monotonic() < deadline:
            time.sleep(0.1)

    @classmethod
    def tearDownClass(cls):
        cls.scope.adapter.connection.close()
        status = cls.server.stop()
        cls.folder.cleanup()
        assert status == 0, f"glintdeck ended with {status} on SIGTERM"

    def tearDown(self):
        with self.assertNoLogs(DRIVER_LOG, level=logging.ERROR):
            self.scope.check_errors()
        self.assertEqual(self.scope.ask(":SYST:ERR?"), '+0,"No error"')

    def test_channel_scale_reads_back_and_shows_on_the_status_line(self):
        scope = self.scope
        scope.ch(1).scale = 0.1
        scope.ch(1).scale = 0.5
        self.assertEqual(scope.ch(1).scale, 0.5)
        self.assertEqual(scope.ask("*OPC?"), "1")  # *OPC?: the setting holds on the screen
        width, height, rows = png_pixels(image_of(scope))
        # The same status line as a demo whose knob was turned by hand from 100 mV to 500 mV.
        reference = f"{self.folder.name}/500mV.png"
        run(BINARY, "--demo", "--keys", f"{CH1_VDIV_CCW},{CH1_VDIV_CCW}", "--snapshot",
            reference, "--wait", "1")
        with open(reference, "rb") as f:
            _, _, expected = png_pixels(f.read())
        half = width // 2 * 3  # CH1's half of the status band
        self.assertEqual([r[:half] for r in rows[STATUS_BAND[0]:STATUS_BAND[1]]],
                         [r[:half] for r in expected[STATUS_BAND[0]:STATUS_BAND[1]]])
        scope.ch(1).scale = 0.1

    def test_timebase_scale_and_mode(self):
        scope = self.scope
        scope.timebase_scale = 1e-3
        self.assertEqual(scope.timebase_scale, 1e-3)
        scope.timebase_scale = 1.2e-3  # between two steps: the nearer one
        self.assertEqual(scope.timebase_scale, 1e-3)
        scope.timebase_mode = "roll"
        self.assertEqual(scope.timebase_mode, "roll")
        scope.timebase_mode = "main"
        self.assertEqual(scope.timebase_mode, "main")
        scope.timebase_offset = 0
        setup = scope.timebase
        self.assertEqual(setup["MODE"], "MAIN")
        self.assertEqual(setup["REF"], "CENT")
        self.assertAlmostEqual(setup["MAIN:RANG"], 10 * scope.timebase_scale)
        self.assertEqual(setup["POS"], 0.0)

    def test_coupling_probe_and_acquisition_type(self):
        scope = self.scope
        scope.ch(2).coupling = "ac"
        self.assertEqual(scope.ch(2).coupling, "ac")
        scope.ch(2).coupling = "dc"
        self.assertEqual(scope.ch(2).coupling, "dc")
        scope.ch(1).probe_attenuation = 10
        self.assertEqual(scope.ch(1).probe_attenuation, 10.0)
        scope.ch(1).probe_attenuation = 1
        self.assertEqual(scope.ch(1).probe_attenuation, 1.0)
        scope.acquisition_type = "peak"
        self.assertEqual(scope.acquisition_type, "peak")
        scope.acquisition_type = "average"
        self.assertEqual(scope.acquisition_type, "average")
        scope.acquisition_type = "normal"
        self.assertEqual(scope.acquisition_type, "normal")

    def test_run_stop_single_autoscale(self):
        scope = self.scope
        scope.stop()
        self.assertEqual(scope.ask(":RSTate?"), "STOP")
        scope.stop()  # nothing to press
        self.assertEqual(scope.ask(":RSTate?"), "STOP")
        scope.run()
        self.assertEqual(scope.ask(":RSTate?"), "RUN")
        self.assertEqual(int(scope.ask(":OPERegister:CONDition?")) & 8, 8)
        scope.single()
        self.assertIn(scope.ask(":RSTate?"), ("SING", "STOP"))
        scope.digitize("channel1")  # one acquisition, then stopped with its record
        self.assertEqual(scope.ask(":RSTate?"), "STOP")
        scope.autoscale()
        self.assertEqual(scope.ask("*OPC?"), "1")
        self.assertEqual(scope.ask(":RSTate?"), "RUN")
        self.assertEqual(scope.ch(1).scale, 0.1)  # the instrument's own AUTO SET

    def test_channel_configuration_parses(self):
        config = self.scope.ch(1).current_configuration
        self.assertEqual(config["CHAN"], 1)
        self.assertAlmostEqual(config["RANG"], 8 * self.scope.ch(1).scale)
        self.assertAlmostEqual(config["OFFS"], self.scope.ch(1).offset)
        self.assertIn(config["COUP"], ("DC", "AC"))
        self.assertIs(config["DISP"], True)
        self.assertEqual(config["PROB"], 1.0)

    def test_download_data_is_the_csv_export_of_the_same_frame(self):
        scope = self.scope
        scope.stop()  # the last frame stands still
        data, preamble = scope.download_data("channel1", 250)
        target = f"{self.folder.name}/frame.csv"
        scope.write(':EXPort "frame.csv"')
        self.assertEqual(scope.ask("*OPC?"), "1")
        with open(target, newline="") as f:
            table = list(csv.DictReader(line for line in f if not line.startswith("#")))
        self.assertEqual(preamble["points"], 248)
        self.assertEqual(len(data), 248)
        expected = [float(row["ch1_V"]) if row["ch1_V"] else 9.9e37 for row in table]
        self.assertEqual(list(data), expected)
        scope.run()

    def test_download_image_is_the_screen(self):
        width, height, rows = png_pixels(image_of(self.scope))
        self.assertEqual((width, height), (320, 234))
        colours = {row[i:i + 3] for row in rows for i in range(0, len(row), 3)}
        self.assertGreater(len(colours), 4)
        # The grey palette: the same picture, every pixel a grey level.
        width, height, rows = png_pixels(image_of(self.scope, "grayscale"))
        self.assertEqual((width, height), (320, 234))
        greys = {row[i:i + 3] for row in rows for i in range(0, len(row), 3)}
        self.assertTrue(all(p[0] == p[1] == p[2] for p in greys), greys)
        self.assertGreater(len(greys), 4)

    def test_setup_string_comes_back(self):
        scope = self.scope
        saved = scope.system_setup
        scope.ch(1).scale = 1.0
        scope.system_setup = saved
        self.assertEqual(scope.ask("*OPC?"), "1")
        self.assertEqual(scope.ch(1).scale, 0.1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
