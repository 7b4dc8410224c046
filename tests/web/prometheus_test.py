"""Prometheus scrapes two demo instances of glintdeck, each on its own port: promtool finds
the exposition clean, and the query API returns both instances' CH1 frequency.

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

from web_program import SKIP, Program, get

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
            check = subprocess.run(["promtool", "check", "metrics"], input=body,
                                   capture_output=True, timeout=30)
            self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
            self.assertEqual(check.stdout + check.stderr, b"", "promtool has remarks")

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


if __name__ == "__main__":
    if not shutil.which("prometheus") or not shutil.which("promtool"):
        print("prometheus and promtool are needed (Debian package prometheus)")
        sys.exit(SKIP)
    unittest.main()
