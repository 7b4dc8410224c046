"""How long a setting by value takes over the SCPI socket, in exchanges with the instrument
and in seconds: median and worst per setting, against glintdeck --demo --headless.

Usage: /usr/bin/python3 bench/scpi_settings.py [GLINTDECK_BINARY] [--rounds N]

Each setting is sent with *OPC? on the same line ("<setting>;*OPC?"), so the reply comes
once the setting holds on the mirrored screen; it alternates between two values, so every
round moves it. The reference in the same run is one plain key and its *OPC? (":KEY
TIMEDIV:CW;*OPC?" and back): the shortest thing that waits for the instrument. Times are
given as that reference's multiples too, and as exchanges at the mirror's exchange rate,
measured from --log-measurements (one row per new waveform) while the demo runs.
"""

import argparse
import os
import socket
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "app", "scpi"))
from glintdeck_server import Server  # noqa: E402
from scpi_latency import frames_per_second, read_reply  # noqa: E402

# name, the two commands a round alternates between (each one step or more apart)
SETTINGS = [
    ("reference: one key", ":KEY TIMEDIV:CW", ":KEY TIMEDIV:CCW"),
    (":CHAN1:SCAL, one step", ":CHAN1:SCAL 0.2", ":CHAN1:SCAL 0.1"),
    (":CHAN1:SCAL, 100 mV to 5 V", ":CHAN1:SCAL 5", ":CHAN1:SCAL 0.1"),
    (":TIM:SCAL, one step", ":TIM:SCAL 5e-4", ":TIM:SCAL 2.5e-4"),
    (":TIM:SCAL, 250 us to 5 ns", ":TIM:SCAL 5e-9", ":TIM:SCAL 2.5e-4"),
    (":TIM:POS", ":TIM:POS 1e-4", ":TIM:POS 0"),
    (":CHAN1:OFFS", ":CHAN1:OFFS 0", ":CHAN1:OFFS -0.1"),
    (":CHAN2:COUP", ":CHAN2:COUP AC", ":CHAN2:COUP DC"),
    (":CHAN1:PROB", ":CHAN1:PROB 10", ":CHAN1:PROB 1"),
    (":TRIG:LEV", ":TRIG:LEV 0.15", ":TRIG:LEV 0.1"),
    (":TRIG:SLOP", ":TRIG:SLOP NEG", ":TRIG:SLOP POS"),
    (":ACQ:TYPE", ":ACQ:TYPE PEAK", ":ACQ:TYPE NORM"),
    (":STOP, :RUN", ":STOP", ":RUN"),
    (":TIM:MODE", ":TIM:MODE ROLL", ":TIM:MODE MAIN"),  # last: MAIN leaves 50 ms/div
]


def ask(conn, pending, line):
    conn.sendall(line.encode() + b"\n")
    return read_reply(conn, pending)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/app/glintdeck")
    parser.add_argument("--rounds", type=int, default=3)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as d:
        log = f"{d}/measurements.csv"
        server = Server(options.binary, "--demo", "--log-measurements", log)
        try:
            conn = socket.create_connection(("127.0.0.1", server.port), timeout=60)
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            pending = b""
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                line, pending = ask(conn, pending, ":SYST:LINK?")
                if line == b"SYNC":
                    break
                time.sleep(0.1)
            time.sleep(1)
            since = time.monotonic()
            time.sleep(3)
            rate = frames_per_second(log, since, time.monotonic())
            results = []
            for name, there, back in SETTINGS:
                times = []
                for _ in range(options.rounds):
                    for command in (there, back):
                        begin = time.perf_counter()
                        reply, pending = ask(conn, pending, command + ";*OPC?")
                        times.append(time.perf_counter() - begin)
                        assert reply == b"1", reply
                error, pending = ask(conn, pending, ":SYST:ERR?")
                assert error == b'+0,"No error"', (name, error)
                results.append((name, statistics.median(times), max(times)))
            conn.close()
        finally:
            server.stop()
    reference = results[0][1]
    print(f"exchange rate {rate:.2f}/s, reference (one key) {reference * 1000:.0f} ms")
    print("| setting | median | worst | median exchanges | worst exchanges | median / reference |")
    print("|---|---|---|---|---|---|")
    for name, median, worst in results:
        print(f"| {name} | {median * 1000:.0f} ms | {worst * 1000:.0f} ms | "
              f"{median * rate:.1f} | {worst * rate:.1f} | {median / reference:.1f} |")


if __name__ == "__main__":
    main()
