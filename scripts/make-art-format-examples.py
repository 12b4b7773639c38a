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


def font(font_dir, name):
    with open(os.path.join(font_dir, name), "rb") as f:
        return f.read()


def bold(glyphs):
    return bytes(row | (row >> 1) for row in glyphs)


def levels(rgb):
    """0xRRGGBB as three 6-bit DAC levels."""
    return bytes(((rgb >> shift) & 0xFF) >> 2 for shift in (16, 8, 0))


# A palette of the artist's own: a sunset from night blue to gold.
SUNSET = [0x000000, 0x10103C, 0x20205C, 0x3C2C7C, 0x5C3080, 0x80347C, 0xA03C70, 0xC04C5C,
          0xD86048, 0xE87838, 0xF49430, 0xFCB030, 0xFCC850, 0xFCDC80, 0xFCECB0, 0xFCFCFC]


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


def xbin_image(width, rows):
    cells = []
    for row in range(rows):
        for column in range(width):
            if row == 0:
                text = b" XBin: its own palette and a bold 8x14 font, compressed ".ljust(width)
                cells.append((text[column], 0x0F))
            else:
                cells.append(((0xDB, 0xB2, 0xB1, 0xB0)[(column + row) % 4],
                              ((column // 5) & 15) | ((row % 8) << 4) | (0x80 if row > 6 else 0)))
    return cells


def xbin_runs(cells):
    """XBin's compression: runs of equal glyphs, attributes or both."""
    out = b""
    i = 0
    while i < len(cells):
        glyph, attribute = cells[i]
        n = 1
        while i + n < len(cells) and n < 64 and cells[i + n] == cells[i]:
            n += 1
        if n > 1:
            out += bytes([0xC0 | (n - 1), glyph, attribute])
        else:
            n = 1
            while i + n < len(cells) and n < 64 and cells[i + n][1] == attribute:
                n += 1
            if n > 1:
                out += bytes([0x80 | (n - 1), attribute]) + bytes(c[0] for c in cells[i:i + n])
            else:
                out += bytes([0x00, glyph, attribute])
        i += n
    return out


def xbin_palette_font(font_dir):
    width, rows = 80, 12
    header = b"XBIN\x1a" + struct.pack("<HHBB", width, rows, 14, 1 | 2 | 4 | 8)
    palette = b"".join(levels(c) for c in SUNSET)
    return header + palette + bold(font(font_dir, "cp437-8x14.fnt")) + xbin_runs(
        xbin_image(width, rows))


def xbin_512(font_dir):
    """512 glyphs: the bright bit of the foreground picks the second font."""
    width, rows = 80, 6
    header = b"XBIN\x1a" + struct.pack("<HHBB", width, rows, 16, 2 | 16)
    glyphs = font(font_dir, "cp850-8x16.fnt") + font(font_dir, "cp866-8x16.fnt")
    cells = b""
    lines = [(b" 512 characters: code page 850 in colours 0-7, 866 in 8-15 ", 0x1F),
             (b"", 0), (b" \x80\x81\x82\x83\x84\x85\x86\x87 \x9a\x9b\x9c\x9d\x9e\xa0\xa1", 0x07),
             (b" \x80\x81\x82\x83\x84\x85\x86\x87 \x9a\x9b\x9c\x9d\x9e\xa0\xa1", 0x0F),
             (b" the same bytes: bright picks the second half, its colour of the first 8", 0x0E),
             (b" \xc9\xcd\xcd\xbb \xb0\xb1\xb2\xdb", 0x4A)]
    for text, attribute in lines:
        cells += pairs_of_text(text.ljust(width), attribute)
    return header + glyphs + cells


def adf(font_dir):
    # 64 EGA colours; the text colours are entries 0-5, 20, 7 and 56-63.
    ega = [0] * 64
    for i, entry in enumerate((0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63)):
        ega[entry] = SUNSET[15 - i]
    palette = b"".join(levels(c) for c in ega)
    cells = pairs_of_text(b" ADF: 64 EGA colours, 16 of them the text's, and a bold font ".ljust(80),
                          0x0F)
    for row in range(7):
        cells += b"".join(bytes([0xDB if column % 2 else 0x4F, (column // 5) | (row << 4)])
                          for column in range(80))
    return b"\x01" + palette + bold(font(font_dir, "cp850-8x16.fnt")) + cells


def idf(font_dir):
    header = b"\x041.4" + struct.pack("<HHHH", 0, 0, 79, 7)
    data = pairs_of_text(b" iCE Draw: runs, its own font and palette at the end ".ljust(80), 0x1E)
    for row in range(7):
        for band in range(8):
            # A run of 10 cells: 01 04, the count, the glyph and the attribute.
            data += b"\x01\x04" + struct.pack("<H", 10) + bytes([0xB0 + band % 3,
                                                                  (band + row) & 15 | (row + band) % 16 << 4])
    palette = b"".join(levels(c) for c in reversed(SUNSET))
    return header + data + bold(font(font_dir, "cp865-8x16.fnt")) + palette


def tundra():
    out = b"\x18TUNDRA24"

    # A code, the glyph, then the colours it is drawn in (each 32 bits).
    def colour(code, glyph, *rgbs):
        return bytes([code]) + glyph + b"".join(struct.pack(">I", rgb) for rgb in rgbs)

    for row in range(8):
        out += b"\x01" + struct.pack(">II", row, 0)
        for column in range(80):
            fg = (column * 3) << 16 | (row * 30) << 8 | (255 - column * 3)
            bg = (255 - row * 30) << 16 | (column * 2) << 8 | 40
            out += colour(6, b"\xdf", fg, bg)
    out += b"\x01" + struct.pack(">II", 9, 2)
    out += colour(2, b"T", 0xFFD700) + b"undraDraw: 24-bit colours"
    out += colour(4, b" ", 0x200040) + b"and positions; CR and LF are glyphs:\r\n"
    return out


def pcboard():
    return (b"@X07@CLS@@X1F PCBoard @X codes @X07\r\n\r\n"
            + b"".join(b"@X%X%X%02d " % (b, f, b * 16 + f) for b in range(0, 16, 5)
                       for f in range(16)) + b"\r\n"
            + b"@X0E@POS:30@column 30@X07 and @X0Bx@X07 an @X without hex: @XZ1 stays text\r\n"
            + b"@X8F blink with iCE off @X07\r\n")


def avatar():
    v = b"\x16"
    return (b"\x0c" + v + b"\x01\x1f Avatar/0 and AVT/0+ " + v + b"\x01\x07\r\n"
            + v + b"\x01\x0e" + b"\x19\xdb\x28" + v + b"\x01\x0c" + b"\x19\xb1\x28\r\n"
            + v + b"\x08\x05\x0a" + v + b"\x01\x0b" + b"row 5 column 10" + v + b"\x07"
            + v + b"\x08\x07\x02" + v + b"\x0d\x2e\xb0\x02\x13"
            + v + b"\x08\x0b\x02" + v + b"\x01\x0a" + v + b"\x19\x03\xdc\xdf\xfe\x0c"
            + v + b"\x08\x0d\x01" + v + b"\x01\x03" + b"^V at the end of a line: " + v + b"Z\r\n")


def ctrl_a():
    a = b"\x01"
    return (a + b"N" + a + b"H" + a + b"W" + a + b"4 Synchronet Ctrl-A codes " + a + b"N\r\n\r\n"
            + b"".join(a + b"N" + a + b + a + b"H" + f + b" " + f + b" " for b in [bytes([x]) for x in b"01234567"]
                       for f in (b"K", b"R", b"G", b"Y")) + b"\r\n"
            + a + b"N" + a + b"C cyan " + a + b"Ib" + b"link " + a + b"N" + a + b"A is a "
            + a + b"A, " + a + b"X is no code: a face and X\r\n")


def pipes():
    return (b"|15|17 Renegade and Mystic pipe codes |07|16\r\n\r\n"
            + b"".join(b"|%02d|%02d%02d " % (f, 16 + b, f) for b in (0, 1, 4) for f in range(16))
            + b"\r\n|14|24 blink (24 to 31) |07|16 and |32 or |1x stay text\r\n")


def celerity():
    return (b"|W|S|b|S Celerity codes |w|S|k|S\r\n\r\n"
            + b"|S|w|S|k black |S|k|S |b blue |g green |c cyan |r red |m magenta |y brown |w grey\r\n"
            + b"|K dark |B blue |G green |C cyan |R red |M magenta |Y yellow |W white\r\n"
            + b"|w|S|b|S on blue |S|k|S and |S|R|S bright red|S|k|S; |x stays text\r\n")


def telegard():
    return (b"`1F Telegard back-tick codes `07\r\n\r\n"
            + b"".join(b"`%X%X%X%X " % (b, f, b, f) for b in (0, 2, 4) for f in range(16))
            + b"\r\n`0E`G1 is no code`07\r\n")


def wildcat():
    return (b"@1F@ Wildcat @@XY@ codes @07@\r\n\r\n"
            + b"".join(b"@%X%X@%X%X " % (b, f, b, f) for b in (0, 3, 6) for f in range(16))
            + b"\r\n@0A@@1G@ and @12 stay text@07@\r\n")


def wwiv():
    c = b"\x03"
    return (c + b"4 WWIV heart codes " + c + b"0\r\n\r\n"
            + b"".join(c + bytes([d]) + b" colour " + bytes([d]) + b" " for d in b"123456789")
            + b"\r\n" + c + b"0 Ctrl-C 0 and Ctrl-C x are hearts: " + c + b"x\r\n")


def main():
    font_dir = sys.argv[1]
    examples = {
        "WIDE160.BIN": bin_160(),
        "ICE80.BIN": bin_80_ice(),
        "SUNSET.XB": xbin_palette_font(font_dir),
        "FONT512.XB": xbin_512(font_dir),
        "ARTWORX.ADF": adf(font_dir),
        "ICEDRAW.IDF": idf(font_dir),
        "TUNDRA.TND": tundra(),
        "PCBOARD.PCB": pcboard(),
        "AVATAR.AVT": avatar(),
        "CTRLA.MSG": ctrl_a(),
        "PIPES.MSG": pipes(),
        "CELERITY.MSG": celerity(),
        "TELEGARD.MSG": telegard(),
        "WILDCAT.BBS": wildcat(),
        "WWIVHRT.MSG": wwiv(),
    }
    for name, data in examples.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("make-art-format-examples: wrote " + " ".join(examples))


if __name__ == "__main__":
    main()
