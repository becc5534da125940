#!/usr/bin/python3
"""Subsets the three faces of the window to the characters the page shows in each, as WOFF2.

    subset_fonts.py OUT_DIR --mincho SOURCE... --gothic SOURCE... --pgothic SOURCE...

Each face keeps every character that occurs in its SOURCE files (the page, its script, and the
C++ files that hold the interface texts, the listing's header, the messages and the analysis's
texts), with all of printable ASCII for what people type; anything else falls back to the
browser's own font. The gothic face shows only the point boxes, so it may have no source. The subsets are
programs derived from the IPA fonts, so the licence asks that they carry other names (in the
font and in the file), that they come with the licence, and with a way back to the originals:
OUT_DIR gets the three .woff2 files, LICENSE.txt and README.txt.
"""

import argparse
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

GOTHIC_DIR = pathlib.Path("/usr/share/fonts/opentype/ipafont-gothic")
MINCHO_DIR = pathlib.Path("/usr/share/fonts/opentype/ipafont-mincho")
COPYRIGHT = pathlib.Path("/usr/share/doc/fonts-ipafont-gothic/copyright")

# (option, original file, family the page asks for, PostScript name, file written)
FACES = [
    ("mincho", MINCHO_DIR / "ipam.ttf", "odestep Mincho", "odestepMincho", "mincho.woff2"),
    ("gothic", GOTHIC_DIR / "ipag.ttf", "odestep Gothic", "odestepGothic", "gothic.woff2"),
    ("pgothic", GOTHIC_DIR / "ipagp.ttf", "odestep PGothic", "odestepPGothic", "pgothic.woff2"),
]

FAMILY, SUBFAMILY, UNIQUE, FULL, POSTSCRIPT = 1, 2, 3, 4, 6
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY = 16, 17

README = """\
These fonts are subsets of IPAMincho (mincho.woff2), IPAGothic (gothic.woff2) and IPAPGothic
(pgothic.woff2), version 003.03, cut down to the characters odestep's page shows and renamed
"odestep Mincho", "odestep Gothic" and "odestep PGothic" as the IPA Font License requires of
derived programs. They are licensed under the IPA Font License Agreement v1.0 (LICENSE.txt).

They were made by web/subset_fonts.py in odestep's sources with fontTools' subsetter from the
files of Debian's packages fonts-ipafont-mincho and fonts-ipafont-gothic; no other file was
made in the process.

To use the original programs instead: install those packages (or take the fonts from their
licensor), convert ipam.ttf, ipag.ttf and ipagp.ttf to WOFF2 (for instance with woff2_compress)
or use them as they are, put them in this folder and point the three @font-face rules of
page.css at them.
"""


def page_characters(sources):
    characters = {chr(code) for code in range(0x20, 0x7F)}
    for source in sources:
        characters.update(pathlib.Path(source).read_text(encoding="utf-8"))
    return "".join(sorted(c for c in characters if c.isprintable() or c == "\u3000"))


def rename(font, family, postscript):
    """Gives the subset names of its own; the originals' names (in any language) go."""
    table = font["name"]
    table.names = [record for record in table.names
                   if record.nameID not in (FAMILY, UNIQUE, FULL, POSTSCRIPT,
                                            TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY)]
    version = table.getDebugName(5) or ""
    for name_id, text in ((FAMILY, family), (UNIQUE, f"{family} {version}"), (FULL, family),
                          (POSTSCRIPT, postscript)):
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)


def licence_text():
    """The IPA-1 paragraph of Debian's copyright file, unfolded."""
    text = COPYRIGHT.read_text(encoding="utf-8")
    match = re.search(r"^License: IPA-1\n((?:[ \t].*\n?)+)", text, re.MULTILINE)
    if not match:
        sys.exit(f"subset_fonts.py: no IPA-1 licence in {COPYRIGHT}")
    lines = []
    for line in match.group(1).splitlines():
        line = line[1:] if line.startswith(" ") else line
        lines.append("" if line == "." else line)
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("out_dir", type=pathlib.Path)
    for face in FACES:
        parser.add_argument(f"--{face[0]}", nargs="*", default=[], metavar="SOURCE")
    arguments = parser.parse_args()
    out_dir = arguments.out_dir
    out_dir.mkdir(parents=True, exist_ok=True)
    options = subset.Options()
    options.flavor = "woff2"
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    for option, original, family, postscript, file_name in FACES:
        font = TTFont(original)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=page_characters(getattr(arguments, option)))
        subsetter.subset(font)
        rename(font, family, postscript)
        font.flavor = "woff2"
        font.save(out_dir / file_name)
    (out_dir / "LICENSE.txt").write_text(licence_text(), encoding="utf-8")
    (out_dir / "README.txt").write_text(README, encoding="utf-8")


if __name__ == "__main__":
    main()
