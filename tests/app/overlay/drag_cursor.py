#!/usr/bin/python3
"""Drags the large screen's first time cursor with xdotool on a real X display.

Run under xvfb-run with the program already up (--demo --listen PORT, large screen open):
places the time cursors through :MARKer, finds t1's line in a screenshot, drags it 60
pixels to the right with the mouse, and prints what :MARKer says before and after as
"before AFTER INCREMENT LINE_BEFORE LINE_AFTER". Screenshots go to the folder given.
"""
import socket
import subprocess
import sys
import time

TIME_CURSOR = (0xFF, 0x9A, 0x1F)


class Scpi:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        self.file = self.sock.makefile("rw")

    def ask(self, line):
        self.file.write(line + "\n")
        self.file.flush()
        return self.file.readline().strip() if "?" in line else None


def screenshot(path):
    subprocess.run(["import", "-window", "root", path + ".png"], check=True)
    ppm = subprocess.run(["convert", path + ".png", "ppm:-"], check=True, capture_output=True).stdout
    # P6, width, height, maxval, then the pixels.
    fields = ppm.split(maxsplit=4)
    width, height = int(fields[1]), int(fields[2])
    return width, height, fields[4]


def cursor_line(shot):
    """The leftmost column with a run of time-cursor pixels, and a row on it."""
    width, height, pixels = shot
    best = None
    for x in range(width):
        lit = [y for y in range(0, height, 2)
               if tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) == TIME_CURSOR]
        if len(lit) > 40:
            best = (x, lit[len(lit) // 2])
            break
    return best


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    scpi = Scpi(port)
    pre = scpi.ask(":WAV:PRE?").split(",")
    increment, origin = float(pre[4]), float(pre[5])
    scpi.ask(":MARK:X1P %r" % (origin + 100 * increment))
    scpi.ask(":MARK:X2P %r" % (origin + 200 * increment))
    scpi.ask(":MARK:MODE XONL")
    time.sleep(1)
    before = float(scpi.ask(":MARK:X1P?"))
    line = cursor_line(screenshot(folder + "/before"))
    if line is None:
        print("no cursor line")
        return 1
    x, y = line
    subprocess.run(["xdotool", "mousemove", str(x + 1), str(y), "mousedown", "1"], check=True)
    for step in range(1, 7):
        subprocess.run(["xdotool", "mousemove", str(x + 1 + 10 * step), str(y)], check=True)
        time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    time.sleep(1)
    after = float(scpi.ask(":MARK:X1P?"))
    moved = cursor_line(screenshot(folder + "/after"))
    print(before, after, increment, x, moved[0] if moved else -1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
