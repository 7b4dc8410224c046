"""font_8x9 (96 glyphs) and the two decimal-point digit sets, 8 x 9 pixels each.

Letters, digits and signs come from the public-domain X11 misc-fixed 6x9 font, moved one
pixel right so that a row of cells has even gaps; the pictures below are drawn by hand.
Code map: 0..9 digits, 10 "10", 11..36 A..Z, 37..45 signs, 46..71 a..z (66 is the micro
sign, so there is no 'u'), 72 minus, 73..84 and 90..95 pictures, 85 blank, 86..88 the
narrow unit cells of MHz/kHz/Hz, 89 the no-value mark."""

from . import art

W, H = 8, 9

# Hand-drawn cells, one block per row of art; each entry lists its glyph names in order.
PICTURES = dict(zip(
    ["ten", "di", "hz", "pulse_pos", "pulse_neg", "ellipsis_raised"],
    art.glyphs("""
        ........ ........ ........ ........ ........ ........
        .#...##. ...#.#.. #..#.... ..####.. ###..### ........
        ##..#..# ...#.... #..#.... ..#..#.. ..#..#.. ........
        .#..#..# .###.#.. #..#.### ..#..#.. ..#..#.. ........
        .#..#..# #..#.#.. ####..#. ..#..#.. ..#..#.. #..#..#.
        .#..#..# #..#.#.. #..#.#.. ..#..#.. ..#..#.. ........
        ###..##. .###.#.. #..#.### ###..### ..####.. ........
        ........ ........ ........ ........ ........ ........
        ........ ........ ........ ........ ........ ........
    """, W, H)))

# Letters whose misc-fixed shape reads badly at this size, redrawn in its 6 x 9 cell (they
# move one pixel right like the rest).
REDRAWN = dict(zip(
    ["V", "v"],
    art.glyphs("""
        ........ ........
        #...#... ........
        #...#... ........
        #...#... #...#...
        .#.#.... #...#...
        .#.#.... .#.#....
        ..#..... ..#.....
        ........ ........
        ........ ........
    """, W, H)))

# Marker pictures beside the grid. A zero-level or math marker is a solid tab with its
# label cut out (first cell) and a pointer whose tip is the cell's middle row, the screen
# row of the level (second cell); off the window the pointer becomes an arrow up or down.
# The trigger-level marker is one cell on the right edge pointing left at the level.
MARKER_PARTS = dict(zip(
    ["pointer_right", "arrow_up", "arrow_down", "pointer_left", "edge_up", "edge_down"],
    art.glyphs("""
        #....... ..#..... ........ .......# .....#.. ........
        ##...... .###.... ........ ......## ....###. ........
        ###..... #####... ..#..... .....### ...##### .....#..
        ####.... ..#..... ..#..... ....#### .....#.. .....#..
        #####... ..#..... ..#..... ...##### .....#.. .....#..
        ####.... ..#..... ..#..... ....#### .....#.. .....#..
        ###..... ..#..... #####... .....### .....#.. ...#####
        ##...... ........ .###.... ......## ........ ....###.
        #....... ........ ..#..... .......# ........ .....#..
    """, W, H)))


def shifted(rows, pixels):
    return [r >> pixels for r in rows]


def tab(label_rows):
    """A solid cell with the label's pixels cut out and the two left corners rounded."""
    rows = [0xFF & ~r for r in label_rows]
    rows[0] &= 0x7F
    rows[-1] &= 0x7F
    return rows


def build(fixed):
    """Returns (glyphs[96], names[96], char_map) from the 6x9 glyphs `fixed`."""
    glyphs, names, chars = [None] * 96, [None] * 96, {}

    def put(code, rows, name, char=None):
        if glyphs[code] is not None:
            raise ValueError(f"font_8x9 code {code} given twice")
        glyphs[code], names[code] = rows, name
        if char is not None:
            chars[char] = code

    def text_char(code, ch, name=None):
        put(code, shifted(REDRAWN.get(ch, fixed[ord(ch)]), 1), name or repr(ch), ch)

    for d in range(10):
        text_char(d, str(d))
    put(10, PICTURES["ten"], "'10' in one cell", "{10}")
    for i in range(26):
        text_char(11 + i, chr(ord("A") + i))
        if chr(ord("a") + i) != "u":
            text_char(46 + i, chr(ord("a") + i))
    text_char(66, "\u00b5", "micro sign")
    for code, ch in [(37, "/"), (38, "="), (39, "\u2260"), (40, "<"), (41, ">"), (43, ":"),
                     (44, "'"), (45, "+"), (72, "-"), (89, "?")]:
        text_char(code, ch)
    put(42, PICTURES["di"], "'di' of 'div'", "{di}")
    put(85, [0] * H, "blank", " ")
    put(86, shifted(fixed[ord("M")], 2), "narrow 'M' of MHz", "{M}")
    put(87, PICTURES["hz"], "narrow 'Hz'", "{Hz}")
    put(88, shifted(fixed[ord("k")], 2), "narrow 'k' of kHz", "{k}")
    put(90, PICTURES["pulse_pos"], "positive pulse")
    put(91, PICTURES["pulse_neg"], "negative pulse")
    put(92, PICTURES["ellipsis_raised"], "ellipsis, drawn high for a lowered cell",
        "\u2026")

    label = {n: shifted(fixed[ord(n)], 1) for n in "12M"}
    parts = MARKER_PARTS
    for code, rows, name in [
            (73, parts["pointer_right"], "marker pointer"),
            (74, tab(label["1"]), "CH1 zero-level tab"),
            (75, tab(label["2"]), "CH2 zero-level tab"),
            (76, tab(label["1"]), "CH1 zero-level tab, level above the window"),
            (77, tab(label["2"]), "CH2 zero-level tab, level above the window"),
            (78, parts["arrow_up"], "marker arrow up"),
            (79, tab(label["1"]), "CH1 zero-level tab, level below the window"),
            (80, tab(label["2"]), "CH2 zero-level tab, level below the window"),
            (81, parts["arrow_down"], "marker arrow down"),
            (82, parts["pointer_left"], "trigger-level pointer"),
            (83, parts["edge_down"], "trigger level below the window"),
            (84, parts["edge_up"], "trigger level above the window"),
            (93, tab(label["M"]), "math tab"),
            (94, tab(label["M"]), "math tab, level below the window"),
            (95, tab(label["M"]), "math tab, level above the window")]:
        put(code, rows, name)

    missing = [c for c in range(96) if glyphs[c] is None]
    if missing:
        raise ValueError(f"font_8x9 codes without a glyph: {missing}")
    return glyphs, names, chars


def digit_sets(fixed):
    """Lead digits sit one pixel left of the plain ones so that the point digit's dot
    (bottom right, pixel 6 of the baseline row) has room before the next cell."""
    lead = [list(fixed[ord(str(d))]) for d in range(10)]
    point = [list(rows) for rows in lead]
    for rows in point:
        rows[6] |= 0x02
    return lead, point
