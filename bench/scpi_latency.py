"""Round-trip latency of the SCPI socket: *IDN? and a screen query (:DISP:DATA? PNG),
median and 99th percentile with 1 and 8 clients, against glintdeck --demo --headless.

Usage: /usr/bin/python3 bench/scpi_latency.py [GLINTDECK_BINARY] [--seconds S]

The reference in the same run is a line echo server in its own process (one select loop,
as glintdeck's server is one poll loop): its *IDN? round trip is the floor that loopback
and these Python clients set. Each client is a process of its own, so the clients do not
share an interpreter lock. The exchange rate of the mirror during each run comes from
--log-measurements (one row per new waveform).
"""

import argparse
import csv
import multiprocessing
import os
import selectors
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "app", "scpi"))
from glintdeck_server import Server  # noqa: E402


def echo_server(ready):
    """Answers every line with a fixed identity line, like *IDN?."""
    listener = socket.create_server(("127.0.0.1", 0))
    listener.setblocking(False)
    ready.put(listener.getsockname()[1])
    sel = selectors.DefaultSelector()
    sel.register(listener, selectors.EVENT_READ)
    buffers = {}
    while True:
        for key, _ in sel.select():
            if key.fileobj is listener:
                conn, _ = listener.accept()
                conn.setblocking(False)
                conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                sel.register(conn, selectors.EVENT_READ)
                buffers[conn] = b""
                continue
            conn = key.fileobj
            data = conn.recv(65536)
            if not data:
                sel.unregister(conn)
                conn.close()
                del buffers[conn]
                continue
            buffers[conn] += data
            while b"\n" in buffers[conn]:
                _, _, buffers[conn] = buffers[conn].partition(b"\n")
                conn.sendall(b"glintdeck,KR-730,0,1.0\n")


def read_reply(conn, pending):
    """One reply: a line, or a definite-length block and its line end."""
    while True:
        if pending[:1] == b"#" and len(pending) >= 2:
            digits = int(pending[1:2])
            if len(pending) >= 2 + digits:
                end = 2 + digits + int(pending[2:2 + digits]) + 1
                if len(pending) >= end:
                    return pending[:end], pending[end:]
        elif b"\n" in pending:
            line, _, rest = pending.partition(b"\n")
            return line, rest
        chunk = conn.recv(1 << 20)
        if not chunk:
            raise ConnectionError("closed")
        pending += chunk


def client(args):
    port, query, seconds, start_at = args
    conn = socket.create_connection(("127.0.0.1", port), timeout=10)
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    while time.time() < start_at:
        time.sleep(0.001)
    latencies, pending, stop = [], b"", time.time() + seconds
    while time.time() < stop:
        begin = time.perf_counter()
        conn.sendall(query)
        _, pending = read_reply(conn, pending)
        latencies.append(time.perf_counter() - begin)
    conn.close()
    return latencies


def measure(pool, port, query, clients, seconds):
    start_at = time.time() + 0.5
    runs = pool.map(client, [(port, query.encode() + b"\n", seconds, start_at)] * clients)
    latencies = sorted(x for run in runs for x in run)
    p99 = latencies[min(len(latencies) - 1, int(0.99 * len(latencies)))]
    return statistics.median(latencies), p99, len(latencies) / seconds


def frames_per_second(log, since, until):
    with open(log, newline="") as f:
        times = [float(r["time_s"]) for r in
                 csv.DictReader(line for line in f if not line.startswith("#"))]
    if not times:
        return 0.0
    end = times[-1]  # the log's clock: map our wall-clock window onto its end
    now = time.monotonic()
    first, last = end - (now - since), end - (now - until)
    return sum(1 for t in times if first <= t < last) / (until - since)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/app/glintdeck")
    parser.add_argument("--seconds", type=float, default=5.0)
    options = parser.parse_args()

    ready = multiprocessing.Queue()
    echo = multiprocessing.Process(target=echo_server, args=(ready,), daemon=True)
    echo.start()
    echo_port = ready.get(timeout=10)

    with tempfile.TemporaryDirectory() as d:
        log = f"{d}/measurements.csv"
        server = Server(options.binary, "--demo", "--log-measurements", log)
        try:
            probe = socket.create_connection(("127.0.0.1", server.port), timeout=10)
            pending = b""
            deadline = time.monotonic() + 10
            while True:
                probe.sendall(b":SYST:LINK?\n")
                line, pending = read_reply(probe, pending)
                if line == b"SYNC" or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            probe.close()
            time.sleep(2)
            idle_from = time.monotonic()
            time.sleep(options.seconds)
            idle = frames_per_second(log, idle_from, time.monotonic())
            print(f"mirror idle: {idle:.2f} new waveforms/s")
            print(f"{'query':<18}{'clients':>8}{'median':>12}{'p99':>12}{'replies/s':>12}"
                  f"{'waveforms/s':>13}")
            with multiprocessing.Pool(8) as pool:
                for name, port, query in (("reference echo", echo_port, "*IDN?"),
                                          ("*IDN?", server.port, "*IDN?"),
                                          (":DISP:DATA? PNG", server.port, ":DISP:DATA? PNG"),
                                          (":DISP:DATA? BMP", server.port, ":DISP:DATA? BMP"),
                                          (":WAV:DATA?", server.port, ":WAV:DATA?")):
                    for clients in (1, 8):
                        began = time.monotonic() + 0.5
                        median, p99, rate = measure(pool, port, query, clients, options.seconds)
                        mirror = "" if port == echo_port else \
                            f"{frames_per_second(log, began + 0.5, time.monotonic()):13.2f}"
                        print(f"{name:<18}{clients:>8}{median * 1e6:>10.0f}us"
                              f"{p99 * 1e6:>10.0f}us{rate:>12.0f}{mirror}")
        finally:
            status = server.stop()
    echo.terminate()
    return status


if __name__ == "__main__":
    sys.exit(main())
