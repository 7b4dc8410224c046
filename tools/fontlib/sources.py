"""Readers for the freely licensed bitmap fonts the tables are built from."""

import gzip
import subprocess

MISC_FIXED = "/usr/share/fonts/X11/misc/{}.pcf.gz"   # xfonts-base, public domain
UNIFONT_HEX = "/usr/share/unifont/unifont.hex"        # GNU Unifont, GPL-2+


def misc_fixed(name):
    """Glyphs of an X11 misc-fixed font as {codepoint: [row ints, bit 7 leftmost]}.

    The PCF file is turned into BDF text by pcf2bdf; every glyph of these fonts fills the
    whole character cell (BBX equal to the font box), which is checked."""
    pcf = gzip.open(MISC_FIXED.format(name)).read()
    bdf = subprocess.run(["pcf2bdf"], input=pcf, capture_output=True, check=True).stdout
    glyphs, box, code, rows = {}, None, None, None
    for line in bdf.decode("latin-1").splitlines():
        word = line.split(" ", 1)[0]
        if word == "FONTBOUNDINGBOX":
            box = line.split()[1:]
        elif word == "ENCODING":
            code = int(line.split()[1])
        elif word == "BBX" and line.split()[1:] != box:
            raise ValueError(f"{name}: glyph {code} does not fill the cell")
        elif word == "BITMAP":
            rows = []
        elif word == "ENDCHAR":
            glyphs[code], rows = rows, None
        elif rows is not None:
            rows.append(int(line, 16))
    return glyphs


def unifont(codepoints):
    """16 x 16 Unifont glyphs as {codepoint: 16 row ints, bit 15 leftmost}."""
    wanted, found = set(codepoints), {}
    with open(UNIFONT_HEX) as hexfile:
        for line in hexfile:
            cp_text, bits = line.strip().split(":")
            cp = int(cp_text, 16)
            if cp in wanted:
                if len(bits) != 64:
                    raise ValueError(f"U+{cp:04X} is not a 16 x 16 glyph")
                found[cp] = [int(bits[i:i + 4], 16) for i in range(0, 64, 4)]
    missing = wanted - set(found)
    if missing:
        raise ValueError("not in Unifont: " + " ".join(chr(c) for c in missing))
    return found
