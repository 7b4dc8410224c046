"""Prometheus scrapes two demo instances of glintdeck, each on its own port: promtool finds
the exposition clean, and the query API returns both instances' CH1 frequency. A demo whose
instrument stalls shows it in /metrics (still clean) and in the page's status line.

Usage: /usr/bin/python3 prometheus_test.py GLINTDECK_BINARY
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

from web_program import SKIP, Program, Viewer, get, metrics

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "glintdeck"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Prometheus(unittest.TestCase):
    def test_two_instances_scraped_and_queried(self):
        benches = [Program(BINARY, "--demo"), Program(BINARY, "--demo")]
        folder = tempfile.mkdtemp(prefix="glintdeck-prometheus-")
        prometheus = None
        try:
            body = get(benches[0].url("/metrics"))[1]
            self.assertEqual(promtool_remarks(body), (0, b""))

            targets = ", ".join(f"'127.0.0.1:{b.port}'" for b in benches)
            config = os.path.join(folder, "prometheus.yml")
            with open(config, "w") as f:
                f.write("global:\n  scrape_interval: 1s\n"
                        "scrape_configs:\n  - job_name: glintdeck\n"
                        f"    static_configs:\n      - targets: [{targets}]\n")
            port = free_port()
            prometheus = subprocess.Popen(
                ["prometheus", f"--config.file={config}", f"--storage.tsdb.path={folder}/data",
                 f"--web.listen-address=127.0.0.1:{port}"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            query = urllib.parse.quote('glintdeck_measurement{channel="CH1",kind="frequency"}')
            deadline = time.monotonic() + 60
            result = []
            while time.monotonic() < deadline and len(result) < 2:
                time.sleep(1)
                try:
                    status, reply = get(f"http://127.0.0.1:{port}/api/v1/query?query={query}", 5)
                except OSError:
                    continue
                if status == 200:
                    result = json.loads(reply)["data"]["result"]
            instances = sorted(r["metric"]["instance"] for r in result)
            self.assertEqual(instances, sorted(f"127.0.0.1:{b.port}" for b in benches))
            for r in result:
                self.assertGreater(float(r["value"][1]), 0, "a frequency in hertz")
        finally:
            if prometheus:
                prometheus.terminate()
                prometheus.wait(timeout=30)
            for bench in benches:
                bench.stop()
            shutil.rmtree(folder, ignore_errors=True)


def status_lines(viewer, seconds):
    """The page's status lines (JSON text messages) a viewer reads within `seconds`."""
    lines = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not viewer.closed:
        chunk = viewer.sock.recv(1 << 20)
        if not chunk:
            break
        viewer.buffer += chunk
        while (message := viewer._take_message()) is not None:
            if message[0] == 1:
                lines.append(json.loads(message[1]))
    return lines


def promtool_remarks(body):
    check = subprocess.run(["promtool", "check", "metrics"], input=body, capture_output=True,
                           timeout=30)
    return check.returncode, check.stdout + check.stderr


class Stall(unittest.TestCase):
    def test_a_stalled_instrument_is_shown_beside_the_mode_it_keeps(self):
        bench = Program(BINARY, "--demo", "--demo-fault", "stall@1")
        try:
            answered = metrics(bench)
            self.assertEqual(answered[("glintdeck_link_state", '{state="stalled"}')], 0)
            self.assertLess(answered[("glintdeck_link_unanswered_seconds", "")], 1)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                values = metrics(bench)
                if values[("glintdeck_link_state", '{state="stalled"}')] == 1:
                    break
                time.sleep(0.2)
            self.assertEqual(values[("glintdeck_link_state", '{state="stalled"}')], 1)
            self.assertGreaterEqual(values[("glintdeck_link_unanswered_seconds", "")], 3)
            # The mode keeps its meaning: exactly one of the three, as the indicators show.
            modes = [values[("glintdeck_link_state", f'{{state="{m}"}}')]
                     for m in ("offline", "online", "synchronised")]
            self.assertEqual(sorted(modes), [0, 0, 1])
            self.assertEqual(modes[0], 0, "a stall is not offline")
            self.assertEqual(promtool_remarks(get(bench.url("/metrics"))[1]), (0, b""))

            viewer = Viewer(bench.port)
            self.assertEqual(viewer.status, 101)
            lines = [line for line in status_lines(viewer, 3) if line.get("type") == "status"]
            viewer.close()
            self.assertTrue(lines, "no status line")
            self.assertIn(lines[-1]["link"], ("online", "synchronised"))
            self.assertGreaterEqual(lines[-1]["no_answer_s"], 3)
        finally:
            bench.stop()


if __name__ == "__main__":
    if not shutil.which("prometheus") or not shutil.which("promtool"):
        print("prometheus and promtool are needed (Debian package prometheus)")
        sys.exit(SKIP)
    unittest.main()
