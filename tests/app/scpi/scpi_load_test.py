"""Eight clients hammering glintdeck --demo --headless with queries for five seconds: every
reply well-formed, and the mirror keeps the exchange rate it had while nobody asked.

Usage: /usr/bin/python3 scpi_load_test.py GLINTDECK_BINARY
The exchange rate is read from --log-measurements, one row per new waveform.
"""

import csv
import re
import socket
import sys
import tempfile
import threading
import time
import unittest

from glintdeck_server import Server

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"
CLIENTS = 8
IDLE_SECONDS = 3
HAMMER_SECONDS = 5

NUMBER = r"-?\d+(\.\d+)?([eE][-+]?\d+)?"
LINE_REPLIES = {
    "*IDN?": re.compile(r"glintdeck,KR-730,0,\d+\.\d+"),
    "*OPC?": re.compile(r"1"),
    ":SYST:LINK?": re.compile(r"SYNC"),
    ":MEAS:FREQ? CH1": re.compile(NUMBER),
    ":MEAS:VPP? CH2": re.compile(NUMBER),
    ":WAV:PRE?": re.compile(",".join([NUMBER] * 10)),
    ":WAV:DATA?": re.compile("#8[0-9]{8}" + ",".join([NUMBER] * 248)),
    ":SYST:ERR?": re.compile(r'\+0,"No error"'),
}
BLOCK_REPLIES = {":DISP:DATA? PNG": b"\x89PNG\r\n\x1a\n", ":DISP:DATA? BMP": b"BM"}


class Connection:
    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.buffer = b""

    def _fill(self):
        chunk = self.socket.recv(1 << 20)
        if not chunk:
            raise ConnectionError("server closed the connection")
        self.buffer += chunk

    def read(self, n):
        while len(self.buffer) < n:
            self._fill()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def line(self):
        while b"\n" not in self.buffer:
            self._fill()
        data, _, self.buffer = self.buffer.partition(b"\n")
        return data.decode()

    def block(self):
        head = self.read(2)
        if head[:1] != b"#" or not head[1:2].isdigit():
            raise AssertionError(f"not a block: {head!r}")
        body = self.read(int(self.read(int(head[1:2]))))
        if self.read(1) != b"\n":
            raise AssertionError("block without its line end")
        return body


def hammer(port, stop, results, index):
    try:
        results[index] = ask_until(port, stop, index)
    except Exception as e:  # noqa: BLE001 - the test reports it
        results[index] = (0, [f"{type(e).__name__}: {e}"])


def ask_until(port, stop, index):
    failures, replies = [], 0
    connection = Connection(port)
    queries = list(LINE_REPLIES) + list(BLOCK_REPLIES)
    n = index
    while not stop.is_set():
        query = queries[n % len(queries)]
        n += 1
        connection.socket.sendall(query.encode() + b"\n")
        if query in BLOCK_REPLIES:
            body = connection.block()
            if not body.startswith(BLOCK_REPLIES[query]):
                failures.append(f"{query}: {body[:16]!r}")
        else:
            reply = connection.line()
            if not LINE_REPLIES[query].fullmatch(reply):
                failures.append(f"{query}: {reply[:80]!r}")
        replies += 1
    connection.socket.close()
    return replies, failures


def frames_between(log_path, start, end):
    with open(log_path, newline="") as f:
        rows = csv.DictReader(line for line in f if not line.startswith("#"))
        return sum(1 for row in rows if start <= float(row["time_s"]) < end)


class Hammer(unittest.TestCase):
    def test_eight_clients_for_five_seconds(self):
        with tempfile.TemporaryDirectory() as d:
            log = f"{d}/measurements.csv"
            server = Server(BINARY, "--demo", "--log-measurements", log)
            try:
                probe = Connection(server.port)
                deadline = time.monotonic() + 10
                while True:
                    probe.socket.sendall(b":SYST:LINK?\n")
                    if probe.line() == "SYNC":
                        break
                    self.assertLess(time.monotonic(), deadline, "the demo did not synchronise")
                    time.sleep(0.1)
                probe.socket.close()  # the eight clients take every place
                time.sleep(IDLE_SECONDS + 1)  # the log's first second is its start-up
                stop, results = threading.Event(), [None] * CLIENTS
                threads = [threading.Thread(target=hammer, args=(server.port, stop, results, i))
                           for i in range(CLIENTS)]
                hammer_start = time.monotonic()
                for t in threads:
                    t.start()
                time.sleep(HAMMER_SECONDS)
                stop.set()
                for t in threads:
                    t.join(timeout=30)
                hammered = time.monotonic() - hammer_start
            finally:
                self.assertEqual(server.stop(), 0)
            for index, result in enumerate(results):
                self.assertIsNotNone(result, f"client {index} did not finish")
                replies, failures = result
                self.assertEqual(failures, [], f"client {index}")
                self.assertGreater(replies, 50, f"client {index}")
            # The log counts from its first row; the idle window lies before the hammering.
            with open(log, newline="") as f:
                times = [float(r["time_s"]) for r in
                         csv.DictReader(line for line in f if not line.startswith("#"))]
            end = times[-1]
            hammer_from = end - hammered
            idle_rate = frames_between(log, hammer_from - IDLE_SECONDS, hammer_from) / IDLE_SECONDS
            busy_rate = frames_between(log, hammer_from + 1, end) / (hammered - 1)
            total = sum(r[0] for r in results)
            print(f"{total} replies to {CLIENTS} clients in {hammered:.1f} s; new waveforms "
                  f"{idle_rate:.2f}/s idle, {busy_rate:.2f}/s under load")
            self.assertGreater(idle_rate, 5)
            self.assertGreater(busy_rate, 0.9 * idle_rate)


if __name__ == "__main__":
    unittest.main(verbosity=2)
