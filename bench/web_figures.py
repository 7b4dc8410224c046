"""The web server's cost: glintdeck's CPU with 0 (the reference in the same run), 1 and 32
viewers of the live screen, and the encoding's cost and size per picture from /metrics,
against glintdeck --demo --headless --http.

Usage: /usr/bin/python3 bench/web_figures.py [GLINTDECK_BINARY] [--seconds S]

The viewers are our own WebSocket clients (tests/web/web_program.py) that read every
picture; the latency in a browser comes from tests/web/chromium_test.mjs.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from web_program import Program, Viewer, metrics, read_viewers  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def share(program, viewers, seconds):
    """Percent of one core over `seconds` while `viewers` read."""
    start_cpu, start = cpu_seconds(program.process.pid), time.monotonic()
    if viewers:
        read_viewers(viewers, seconds)
    else:
        time.sleep(seconds)
    return 100 * (cpu_seconds(program.process.pid) - start_cpu) / (time.monotonic() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/app/glintdeck")
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    program = Program(args.binary, "--demo")
    try:
        time.sleep(2)
        alone = share(program, [], args.seconds)
        one = [Viewer(program.port)]
        with_one = share(program, one, args.seconds)
        many = one + [Viewer(program.port) for _ in range(31)]
        with_many = share(program, many, args.seconds)
        m = metrics(program)
        pictures = m[("glintdeck_web_pictures_encoded_total", "")]
        print(f"CPU, % of one core: no viewer {alone:.2f}, 1 viewer {with_one:.2f} "
              f"(+{with_one - alone:.2f}), 32 viewers {with_many:.2f} (+{with_many - alone:.2f})")
        print(f"pictures encoded {pictures:.0f}: "
              f"{1e3 * m[('glintdeck_web_encode_seconds_total', '')] / pictures:.2f} ms and "
              f"{m[('glintdeck_web_picture_bytes_total', '')] / pictures:.0f} bytes each "
              f"(composite and PNG, once for all viewers)")
        for viewer in many:
            viewer.close()
    finally:
        program.stop()


if __name__ == "__main__":
    main()
