#!/usr/bin/env python3
"""Writes woff2 fonts out as plain TrueType or OpenType files.

The text fonts are kept as woff2 (as their npm packages ship them); the build
decompresses them once, so that every font engine can read them (FreeType
without brotli, as Qt bundles it for Windows, and the Windows font system
itself know no woff2) and loading them decompresses nothing.

  decompress_fonts.py FONT.woff2=OUT.ttf [FONT.woff2=OUT.ttf ...]
"""
import os
import sys

from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    for argument in argv[1:]:
        parts = argument.split("=")
        if len(parts) != 2:
            sys.exit(f"expected FONT.woff2=OUT.ttf, got {argument}")
        source, output = parts
        font = TTFont(source, recalcTimestamp=False)
        font.flavor = None
        os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
        partial = output + ".part"
        font.save(partial)
        os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv)
