#!/usr/bin/env python3
"""Writes the examples of art mode's formats and board codes into examples/art/.

    scripts/make-art-format-examples.py FONT_DIR

FONT_DIR is a build's fonts/art/ folder (build/share/vellox/fonts/art): the
fonts that XBin, ADF and iCE Draw files carry are made from its code pages.
Called by scripts/make-art-examples.sh; the files are kept in the repository
and are the golden-image fixtures of tests/art_test.cpp.
"""
import os
import struct
import sys

ESC = b"\x1b"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "art")


def sauce(title, data_type, file_type, width=0, height=0, flags=0, font=b""):
    record = b"SAUCE00" + title.ljust(35)[:35] + b"Vellox".ljust(20) + b"Vellox examples".ljust(20)
    record += b"20261225" + struct.pack("<IBBHHHHBB", 0, data_type, file_type, width, height, 0, 0,
                                        0, flags)
    return b"\x1a" + record + font.ljust(22, b"\0")


def pairs_of_text(text, attribute):
    return b"".join(bytes([c, attribute]) for c in text)


def bin_160():
    """160 columns, no SAUCE: every attribute, blink included (bit 7)."""
    out = b""
    for row in range(8):
        line = b""
        for column in range(160):
            attribute = (row * 32 + column // 5) & 0xFF
            line += bytes([0xDB if column % 5 == 0 else 0xB1 if column % 5 < 3 else 0x41 + row,
                           attribute])
        out += line
    title = b" BIN without SAUCE: 160 columns, 256 attributes; bit 7 blinks "
    out += pairs_of_text(title.ljust(160), 0x1F)
    return out


def bin_80_ice():
    """SAUCE binary text of 80 columns with iCE colours: bit 7 a bright background."""
    out = b""
    for row in range(6):
        for column in range(80):
            out += bytes([0xDC, (column // 5) << 4 | (15 - row)])
    out += pairs_of_text(b" SAUCE says 80 columns and iCE colours ".ljust(80), 0xF0)
    return out + sauce(b"BIN at 80 columns, iCE", 5, 40, flags=1)


def main():
    font_dir = sys.argv[1]
    examples = {
        "WIDE160.BIN": bin_160(),
        "ICE80.BIN": bin_80_ice(),
    }
    for name, data in examples.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("make-art-format-examples: wrote " + " ".join(examples))


if __name__ == "__main__":
    main()
