"""font_prop: 57 proportional glyphs, 10 rows, advance width 0..8 pixels, hand-drawn.

Cap height 7 (rows 1..7), x-height 5 (rows 3..7), descenders on rows 8 and 9. Every glyph
keeps one clear column at its right inside its width, so packed text needs no extra gap.
The repertoire is what the English menu texts use: 19 capitals, 22 small letters (no b, j,
k, z; 'I' is a plain bar like 'l'), + - /, and the slot index digits 1..9 and 10. Widths
follow the instrument's distribution: one glyph of width 0, three of 2, two of 3, eleven
of 4, nineteen of 5, fifteen of 6, two of 7 and four of 8."""

from . import art

ROWS = 10
WIDTH_COUNTS = {0: 1, 2: 3, 3: 2, 4: 11, 5: 19, 6: 15, 7: 2, 8: 4}

# (width, names, art) -- the art holds the glyphs side by side, one row per line.
BLOCKS = [
    (2, ["i", "l", "I"], """
        . . .
        # # #
        . # #
        # # #
        # # #
        # # #
        # # #
        # # #
        . . .
        . . .
    """),
    (3, ["1", "-"], """
        .. ..
        .# ..
        ## ..
        .# ..
        .# ..
        .# ##
        .# ..
        .# ..
        .. ..
        .. ..
    """),
    (4, ["f", "t", "r", "s", "c", "L", "+", "/", "x", "v"], """
        ... ... ... ... ... ... ... ... ... ...
        .## ... ... ... ... #.. ... ..# ... ...
        #.. #.. ... ... ... #.. ... ..# ... ...
        ### ### #.# .## .## #.. ... .#. #.# #.#
        #.. #.. ##. #.. #.. #.. .#. .#. #.# #.#
        #.. #.. #.. .#. #.. #.. ### .#. .#. #.#
        #.. #.. #.. ..# #.. #.. .#. #.. #.# #.#
        #.. .## #.. ##. .## ### ... #.. #.# .#.
        ... ... ... ... ... ... ... ... ... ...
        ... ... ... ... ... ... ... ... ... ...
    """),
    (5, ["a", "d", "e", "g", "h", "n", "o", "p", "q", "u", "y"], """
        .... .... .... .... .... .... .... .... .... .... ....
        .... ...# .... .... #... .... .... .... .... .... ....
        .... ...# .... .... #... .... .... .... .... .... ....
        .##. .### .##. .### ###. ###. .##. ###. .### #..# #..#
        ...# #..# #..# #..# #..# #..# #..# #..# #..# #..# #..#
        .### #..# #### #..# #..# #..# #..# #..# #..# #..# #..#
        #..# #..# #... #..# #..# #..# #..# #..# #..# #..# #..#
        .### .### .### .### #..# #..# .##. ###. .### .### .###
        .... .... .... ...# .... .... .... #... ...# .... ...#
        .... .... .... .##. .... .... .... #... ...# .... .##.
    """),
    (5, ["2", "3", "4", "5", "6", "7", "8", "9"], """
        .... .... .... .... .... .... .... ....
        .##. ###. ..#. #### .##. #### .##. .##.
        #..# ...# .##. #... #... ...# #..# #..#
        ...# ...# #.#. ###. #... ..#. #..# #..#
        ..#. .##. #.#. ...# ###. ..#. .##. .###
        .#.. ...# #### ...# #..# .#.. #..# ...#
        #... ...# ..#. #..# #..# .#.. #..# ...#
        #### ###. ..#. .##. .##. .#.. .##. .##.
        .... .... .... .... .... .... .... ....
        .... .... .... .... .... .... .... ....
    """),
    (6, ["A", "B", "C", "D", "E", "F", "G", "H"], """
        ..... ..... ..... ..... ..... ..... ..... .....
        ..#.. ####. .###. ####. ##### ##### .###. #...#
        .#.#. #...# #...# #...# #.... #.... #...# #...#
        #...# #...# #.... #...# #.... #.... #.... #...#
        #...# ####. #.... #...# ####. ####. #.### #####
        ##### #...# #.... #...# #.... #.... #...# #...#
        #...# #...# #...# #...# #.... #.... #...# #...#
        #...# ####. .###. ####. ##### #.... .###. #...#
        ..... ..... ..... ..... ..... ..... ..... .....
        ..... ..... ..... ..... ..... ..... ..... .....
    """),
    (6, ["N", "O", "P", "R", "S", "T", "V"], """
        ..... ..... ..... ..... ..... ..... .....
        #...# .###. ####. ####. .###. ##### #...#
        ##..# #...# #...# #...# #...# ..#.. #...#
        ##..# #...# #...# #...# #.... ..#.. #...#
        #.#.# #...# ####. ####. .###. ..#.. #...#
        #..## #...# #.... #.#.. ....# ..#.. .#.#.
        #..## #...# #.... #..#. #...# ..#.. .#.#.
        #...# .###. #.... #...# .###. ..#.. ..#..
        ..... ..... ..... ..... ..... ..... .....
        ..... ..... ..... ..... ..... ..... .....
    """),
    (7, ["{10}", "w"], """
        ...... ......
        .#..#. ......
        ##.#.# ......
        .#.#.# #....#
        .#.#.# #....#
        .#.#.# #.##.#
        .#.#.# #.##.#
        .#..#. .#..#.
        ...... ......
        ...... ......
    """),
    (8, ["M", "W", "m"], """
        ....... ....... .......
        #.....# #.....# .......
        ##...## #.....# .......
        #.#.#.# #.....# ######.
        #..#..# #..#..# #..#..#
        #.....# #..#..# #..#..#
        #.....# #.#.#.# #..#..#
        #.....# .#...#. #..#..#
        ....... ....... .......
        ....... ....... .......
    """),
]

# Codes with fixed meanings; the other letters and signs fill the free codes in order.
FIXED = {0: ("{sp}", 8), 3: ("{fill}", 0), 54: ("{nsp}", 4)}
DIGIT_CODES = {str(d): 3 + d for d in range(1, 10)} | {"{10}": 13}
LETTER_ORDER = ["+", "-"] + list("ABCDEFGHILMNOPRSTVW") + list("acdefghilmnopqrstuvwx") \
    + ["y", "/"]


def build():
    """Returns (glyphs[57] as 10 row bytes, widths[57], names[57], char_map)."""
    drawn = {}
    for width, names, text in BLOCKS:
        for name, rows in zip(names, art.glyphs(text, 8, ROWS)):
            if any(r & (0xFF >> (width - 1)) for r in rows):
                raise ValueError(f"prop glyph {name!r} has ink in its spacing column")
            drawn[name] = (rows, width)

    free = [c for c in range(57) if c not in FIXED and c not in DIGIT_CODES.values()]
    if len(free) != len(LETTER_ORDER):
        raise ValueError(f"{len(free)} free prop codes for {len(LETTER_ORDER)} glyphs")
    codes = dict(DIGIT_CODES)
    codes.update(zip(LETTER_ORDER, free))

    glyphs, widths, names = [None] * 57, [0] * 57, [None] * 57
    for code, (name, width) in FIXED.items():
        glyphs[code], widths[code], names[code] = [0] * ROWS, width, name
    for name, code in codes.items():
        glyphs[code], widths[code] = drawn[name][0], drawn[name][1]
        names[code] = name
    if set(drawn) - set(codes):
        raise ValueError(f"drawn but without a code: {set(drawn) - set(codes)}")

    counts = {}
    for w in widths:
        counts[w] = counts.get(w, 0) + 1
    if counts != WIDTH_COUNTS:
        raise ValueError(f"prop width distribution {sorted(counts.items())}")

    chars = {name: code for code, name in enumerate(names)}
    chars[" "] = 54  # a space between words is the narrow one
    return glyphs, widths, names, chars
