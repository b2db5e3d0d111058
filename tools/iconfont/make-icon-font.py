#!/usr/bin/python3
"""Writes the editor's icon font "Corvane.ttf".

The GUI names its icons by private-use code points. This font is the system's Font Awesome
(fonts-font-awesome) with those code points added to its character map, each pointing at the
glyph listed below, and renamed so it never stands in for the original.

    make-icon-font.py SOURCE.ttf OUTPUT.ttf
"""
import sys

from fontTools.ttLib import TTFont

# private-use code point of the GUI -> code point of the glyph in the source font
ICONS = {
    0xE900: 0xF005,  # featured: star
    0xE905: 0xF00D,  # close, remove: times
    0xE908: 0xF0D7,  # drop-down: caret down
    0xE90E: 0xF06A,  # information: exclamation circle
    0xE9FE: 0xF040,  # rename, drawing tool: pencil
    0xEA0A: 0xF1F8,  # delete: trash
    0xEA12: 0xF07B,  # new bank: folder
    0xEA1A: 0xF093,  # export: upload
    0xEA1B: 0xF03E,  # import image: picture
    0xEA1C: 0xF0C7,  # save: floppy disk
    0xEA4A: 0xF0DC,  # sort arrows: up and down carets
    0xEAAC: 0xF08A,  # not liked: heart outline
    0xEAAD: 0xF004,  # liked: heart
    0xEB2B: 0xF067,  # add: plus
    0xE9F1: 0xF07E,  # range selection: arrows-h
    0xE97D: 0xF05B,  # highlight edit: crosshairs
    0xEA16: 0xF1C7,  # sample file: file-audio-o
    0xE9F2: 0xF07B,  # folder
    0xEA82: 0xF114,  # user bank: folder-o
    0xEA48: 0xF0DA,  # folder closed: caret right
    0xEA46: 0xF0D7,  # folder opened: caret down
}


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    font = TTFont(argv[1])
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for icon, source in ICONS.items():
            if source not in table.cmap:
                sys.stderr.write(f"make-icon-font: U+{source:04X} is not in {argv[1]}\n")
                return 1
            table.cmap[icon] = table.cmap[source]
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = "Corvane"
        elif record.nameID == 6:
            record.string = "Corvane-Regular"
    font.save(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
