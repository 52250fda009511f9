#!/usr/bin/env python3
"""Cuts the Material Icons fonts down to the icons Topout draws.

Reads the icon table (src/pages/common_widgets/app_icon_table.h, one
APP_ICON(Name, Font, "ligature", 0xCODE) line per icon) and, for each font
given, writes a TrueType file holding only that font's icons: each reachable by
its code point and by its ligature (the name typed as text), nothing else.
The output is plain TTF, so loading it decompresses nothing; the full woff2
files stay the source.

Before cutting, checks in the full font that every code point exists and that
every ligature name gives the same glyph as the code point, so a wrong table
line fails the build instead of drawing the wrong icon.

  subset_icon_fonts.py TABLE FONT=FULL.woff2=OUT.ttf [FONT=FULL.woff2=OUT.ttf ...]
e.g.
  subset_icon_fonts.py app_icon_table.h Filled=MaterialIcons-Regular.woff2=MaterialIcons.ttf
"""
import os
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ENTRY = re.compile(r'^\s*APP_ICON\(\s*(\w+)\s*,\s*(\w+)\s*,\s*"([a-z0-9_]+)"\s*,\s*(0x[0-9a-fA-F]+)\s*\)')


def read_table(path):
    icons = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            if line.lstrip().startswith("APP_ICON("):
                match = ENTRY.match(line)
                if not match:
                    sys.exit(f"{path}:{number}: cannot read this icon line: {line.strip()}")
                name, font, ligature, code = match.groups()
                icons.append((name, font, ligature, int(code, 16)))
    if not icons:
        sys.exit(f"{path}: no APP_ICON lines")
    return icons


def ligature_glyphs(font):
    """{component glyph tuple: ligature glyph} over every ligature lookup of GSUB."""
    result = {}
    if "GSUB" not in font:
        return result
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            if lookup.LookupType == 7:  # extension: the real subtable sits inside
                table = table.ExtSubTable
            if table.LookupType != 4:
                continue
            for first, ligatures in table.ligatures.items():
                for ligature in ligatures:
                    result.setdefault((first, *ligature.Component), ligature.LigGlyph)
    return result


def check(font_path, font, icons):
    cmap = font.getBestCmap()
    ligatures = ligature_glyphs(font)
    errors = []
    for name, _, ligature, code in icons:
        glyph = cmap.get(code)
        if glyph is None:
            errors.append(f"{name}: U+{code:04X} is not in {font_path}")
            continue
        letters = [cmap.get(ord(c)) for c in ligature]
        by_name = ligatures.get(tuple(letters)) if None not in letters else None
        if by_name != glyph:
            errors.append(f'{name}: "{ligature}" gives glyph {by_name}, U+{code:04X} gives {glyph} in {font_path}')
    if errors:
        sys.exit("\n".join(errors))


def cut(source, output, icons):
    font = TTFont(source)
    check(source, font, icons)

    options = subset.Options()
    options.flavor = None  # plain TrueType: nothing to decompress on loading
    # Only the named glyphs: with layout closure on, the letters of the names
    # would pull in every other ligature spelled with them (the whole font).
    options.layout_closure = False
    options.layout_features = ["rlig", "liga"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False  # same input, same bytes

    unicodes = {code for _, _, _, code in icons}
    for _, _, ligature, _ in icons:
        unicodes.update(ord(c) for c in ligature)

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)

    # The font keeps the flavour it was read with (woff2) unless told: the
    # subsetter's own flavour option applies only to its command line.
    font.flavor = None
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    partial = output + ".part"
    font.save(partial)
    os.replace(partial, output)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    icons = read_table(argv[1])
    fonts_in_table = {font for _, font, _, _ in icons}
    fonts_given = set()
    for argument in argv[2:]:
        parts = argument.split("=")
        if len(parts) != 3:
            sys.exit(f"expected FONT=FULL.woff2=OUT.ttf, got {argument}")
        font, source, output = parts
        fonts_given.add(font)
        chosen = [icon for icon in icons if icon[1] == font]
        if not chosen:
            sys.exit(f"no icon of the table uses the font {font}")
        cut(source, output, chosen)
    missing = fonts_in_table - fonts_given
    if missing:
        sys.exit(f"the table uses fonts with no file given: {', '.join(sorted(missing))}")


if __name__ == "__main__":
    main(sys.argv)
