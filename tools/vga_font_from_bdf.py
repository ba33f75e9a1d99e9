#!/usr/bin/env python3
"""Writes the renderer's code page 437 font (text art, one glyph per byte)
from an 8x16 BDF font with Unicode encodings.

  vga_font_from_bdf.py FONT.bdf > platform/vga/data/cp437_8x16.font

The font shipped was made from Terminus Font Bold 8x16 (Debian package
xfonts-terminus, ter-u16b_unicode.pcf.gz turned into BDF by pcf2bdf).

A one-time conversion: the .font file it writes is the source from then on.
Glyphs 0, 32 and 255 are written blank whatever the BDF holds.
"""

import sys

# Bytes 1-31 and 127 show the PC's picture glyphs; the rest of the upper half
# is Python's own cp437 table.
PICTURES = {
    1: 0x263A, 2: 0x263B, 3: 0x2665, 4: 0x2666, 5: 0x2663, 6: 0x2660, 7: 0x2022,
    8: 0x25D8, 9: 0x25CB, 10: 0x25D9, 11: 0x2642, 12: 0x2640, 13: 0x266A,
    14: 0x266B, 15: 0x263C, 16: 0x25BA, 17: 0x25C4, 18: 0x2195, 19: 0x203C,
    20: 0x00B6, 21: 0x00A7, 22: 0x25AC, 23: 0x21A8, 24: 0x2191, 25: 0x2193,
    26: 0x2192, 27: 0x2190, 28: 0x221F, 29: 0x2194, 30: 0x25B2, 31: 0x25BC,
    127: 0x2302,
}
BLANK = {0, 32, 255}


def code_point(byte):
    if byte in PICTURES:
        return PICTURES[byte]
    return ord(bytes([byte]).decode("cp437"))


def read_bdf(path):
    glyphs = {}
    ascent = None
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        words = lines[i].split()
        if words and words[0] == "FONT_ASCENT":
            ascent = int(words[1])
        if words and words[0] == "STARTCHAR":
            encoding, bbx, rows = None, None, []
            i += 1
            while lines[i] != "ENDCHAR":
                w = lines[i].split()
                if w[0] == "ENCODING":
                    encoding = int(w[1])
                elif w[0] == "BBX":
                    bbx = [int(v) for v in w[1:5]]
                elif w[0] == "BITMAP":
                    i += 1
                    while lines[i] != "ENDCHAR":
                        rows.append(int(lines[i], 16))
                        i += 1
                    continue
                i += 1
            glyphs[encoding] = (bbx, rows)
        i += 1
    return ascent, glyphs


def cell_rows(ascent, bbx, rows):
    width, height, x_off, y_off = bbx
    cell = [0] * 16
    top = ascent - (y_off + height)
    bytes_per_row = (width + 7) // 8
    for r, bits in enumerate(rows):
        y = top + r
        if not 0 <= y < 16:
            continue
        # Left-align the row's bits in one byte, then shift by the x offset.
        value = bits >> (bytes_per_row * 8 - 8) if bytes_per_row > 1 else bits
        cell[y] = (value >> x_off) & 0xFF
    return cell


def main():
    ascent, glyphs = read_bdf(sys.argv[1])
    out = sys.stdout
    out.write("# Code page 437, 8x16: one glyph per byte, 16 rows of 8 pixels\n")
    out.write("# ('#' ink, '.' background), as the VGA's character generator\n")
    out.write("# holds them. Derived from Terminus Font (SIL Open Font License\n")
    out.write("# 1.1, see LICENSE.font beside this file).\n")
    for byte in range(256):
        cp = code_point(byte)
        if byte in BLANK:
            cell = [0] * 16
        elif cp in glyphs:
            cell = cell_rows(ascent, *glyphs[cp])
        else:
            sys.exit(f"no glyph for byte {byte:02X} (U+{cp:04X})")
        out.write(f"\nglyph {byte:02X}  U+{cp:04X}\n")
        for bits in cell:
            out.write("".join("#" if bits & (0x80 >> x) else "." for x in range(8)) + "\n")


if __name__ == "__main__":
    main()
