"""A PNG specimen of the five fonts, every glyph enlarged and labelled with its code."""

import struct
import zlib

WHITE, BLACK, GRID, WIDTH_BOX, TITLE = (255, 255, 255), (0, 0, 0), (200, 200, 200), \
    (205, 225, 255), (150, 20, 20)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[WHITE] * width for _ in range(height)]

    def dot(self, x, y, colour, scale=1):
        for dy in range(scale):
            for dx in range(scale):
                if 0 <= x + dx < self.width and 0 <= y + dy < self.height:
                    self.pixels[y + dy][x + dx] = colour

    def bitmap(self, x, y, rows, width, scale, colour=BLACK):
        for r, bits in enumerate(rows):
            for c in range(width):
                if bits >> (width - 1 - c) & 1:
                    self.dot(x + c * scale, y + r * scale, colour, scale)

    def frame(self, x, y, w, h, colour):
        for i in range(w):
            self.dot(x + i, y, colour)
            self.dot(x + i, y + h - 1, colour)
        for j in range(h):
            self.dot(x, y + j, colour)
            self.dot(x + w - 1, y + j, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in self.pixels)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + \
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(
            ">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)) + \
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def render(small, small_chars, lead, point, big, prop, prop_widths):
    """small/lead/point: 8-bit rows; big: 16-bit rows; prop: 8-bit rows with widths."""
    per_row, cell_w = 16, 56
    sections = [("font_8x9", small, 8, 9, 3, 40), ("lead digits", lead, 8, 9, 3, 40),
                ("point digits", point, 8, 9, 3, 40), ("font_16x16", big, 16, 16, 2, 46),
                ("font_prop", prop, 8, 10, 3, 44)]
    height = 10
    for _, glyphs, _, h, scale, cell_h in sections:
        height += 24 + ((len(glyphs) + per_row - 1) // per_row) * cell_h
    canvas = Canvas(per_row * cell_w + 20, height)

    def label(x, y, text, colour=BLACK):
        for ch in text:
            code = small_chars.get(ch, small_chars[" "])
            canvas.bitmap(x, y, small[code], 8, 1, colour)
            x += 8

    y = 10
    for title, glyphs, w, h, scale, cell_h in sections:
        label(10, y, title.replace("_", " "), TITLE)
        y += 24
        for code, rows in enumerate(glyphs):
            x0 = 10 + (code % per_row) * cell_w
            y0 = y + (code // per_row) * cell_h
            label(x0 + 2, y0, str(code))
            gx, gy = x0 + 2, y0 + 11
            if title == "font_prop":
                for c in range(prop_widths[code]):
                    for r in range(h):
                        canvas.dot(gx + c * scale, gy + r * scale, WIDTH_BOX, scale)
            canvas.frame(gx - 1, gy - 1, w * scale + 2, h * scale + 2, GRID)
            canvas.bitmap(gx, gy, rows, w, scale)
        y += ((len(glyphs) + per_row - 1) // per_row) * cell_h
    return canvas.png()
