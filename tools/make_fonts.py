#!/usr/bin/env python3
"""Builds glintdeck's five bitmap fonts and writes
  text/font_tables.cpp  the font tables (every glyph named in a comment)
  text/glyph_index.h    which code stands for which character, and the prop widths
  docs/fonts.png        a specimen of all five fonts, every code labelled
from X11 misc-fixed 6x9 (public domain), GNU Unifont (GPL-2+) and the hand-drawn glyphs
in tools/fontlib/. The Chinese characters are those that text/texts.h uses.

Run from anywhere: python3 tools/make_fonts.py [--check]
--check only verifies that the committed outputs are up to date (exit status 1 if not)."""

import pathlib
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from fontlib import big_glyphs, emit_cpp, prop_glyphs, small_glyphs, sources, specimen  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent


def build():
    fixed = sources.misc_fixed("6x9")
    small, small_names, small_chars = small_glyphs.build(fixed)
    lead, point = small_glyphs.digit_sets(fixed)
    texts = (ROOT / "text" / "texts.h").read_text(encoding="utf-8")
    big, big_names, big_chars = big_glyphs.build(texts, sources.unifont)
    prop, widths, prop_names, prop_chars = prop_glyphs.build()
    return {
        "text/font_tables.cpp": emit_cpp.font_tables(
            (small, small_names), lead, point, (big, big_names),
            (prop, widths, prop_names)).encode(),
        "text/glyph_index.h": emit_cpp.glyph_index(
            small_chars, prop_chars, widths, big_chars).encode(),
        "docs/fonts.png": specimen.render(small, small_chars, lead, point, big, prop,
                                          widths),
    }


def main():
    outputs = build()
    if "--check" in sys.argv[1:]:
        stale = [p for p, data in outputs.items() if (ROOT / p).read_bytes() != data]
        for p in stale:
            print(f"{p} is out of date; run python3 tools/make_fonts.py", file=sys.stderr)
        return 1 if stale else 0
    for path, data in outputs.items():
        (ROOT / path).write_bytes(data)
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
