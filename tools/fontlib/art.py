"""ASCII-art glyphs: '#' is a set pixel, '.' a clear one, one string per pixel row."""


def parse(rows, width, height):
    """Turns art rows into a list of `height` integers, bit (width-1) the leftmost pixel.

    Rows may be shorter than `width` (padded with clear pixels on the right) and there
    may be fewer rows than `height` (padded at the bottom)."""
    if len(rows) > height:
        raise ValueError(f"{len(rows)} rows, cell has {height}")
    out = []
    for row in rows:
        if len(row) > width or set(row) - {"#", "."}:
            raise ValueError(f"bad art row {row!r} for width {width}")
        value = 0
        for ch in row.ljust(width, "."):
            value = (value << 1) | (ch == "#")
        out.append(value)
    return out + [0] * (height - len(out))


def block(text):
    """Splits a triple-quoted art block into rows, dropping blank lines and indentation."""
    return [line.strip() for line in text.strip("\n").splitlines() if line.strip()]


def glyphs(text, width, height):
    """Several glyphs side by side in one block, separated by a space column:
    each line holds the rows of all glyphs, e.g. '.#. #.#' for two 3-wide glyphs."""
    lines = [line.split() for line in block(text)]
    count = len(lines[0])
    if any(len(parts) != count for parts in lines):
        raise ValueError("ragged glyph block")
    return [parse([parts[i] for parts in lines], width, height) for i in range(count)]
