#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpus into corpus/<target>/.

The key decoder's seeds are what real terminals send (their key strings from
terminfo through infocmp), bracketed paste, UTF-8, replies and noise, each
with a schedule of reads and gaps. The presenter's seeds are short programs
of screen changes: first paints in every colour mode, the picture moves, a
fade, light-bar moves, palette changes, control-character glyphs.

The layouts are the ones the targets read (see the comment at the top of
key_decoder_fuzz.cpp and presenter_fuzz.cpp). Run it again after changing
them; the files are committed so that nobody else needs infocmp.
"""

import os
import random
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TERMINALS = ["xterm-256color", "screen-256color", "tmux-256color", "linux",
             "rxvt-unicode-256color", "st-256color", "xterm-kitty", "alacritty", "foot",
             "vte-256color", "konsole-256color"]


def unescape_terminfo(value):
    out = bytearray()
    i = 0
    while i < len(value):
        c = value[i]
        if c == "^" and i + 1 < len(value):
            n = value[i + 1]
            out.append(0x7F if n == "?" else ord(n) & 0x1F)
            i += 2
        elif c == "\\" and i + 1 < len(value):
            n = value[i + 1]
            i += 2
            simple = {"E": 0x1B, "e": 0x1B, "n": 0x0A, "r": 0x0D, "t": 0x09, "b": 0x08,
                      "f": 0x0C, "s": 0x20, "l": 0x0A, "\\": 0x5C, ",": 0x2C, ":": 0x3A,
                      "^": 0x5E}
            if n in simple:
                out.append(simple[n])
            elif n.isdigit():
                digits = n
                while len(digits) < 3 and i < len(value) and value[i].isdigit():
                    digits += value[i]
                    i += 1
                code = int(digits, 8)
                out.append(0x80 if code == 0 else code)
            else:
                out.append(ord(n))
        else:
            out += c.encode()
            i += 1
    return bytes(out)


def terminal_keys(term):
    text = subprocess.run(["infocmp", "-1", "-x", term], check=True, capture_output=True,
                          text=True).stdout
    keys = []
    for line in text.splitlines():
        m = re.match(r"\s+(k[A-Za-z0-9]+)=(.*),$", line)
        if m:
            keys.append(unescape_terminfo(m.group(2)))
    return keys


# Read timings (second schedule byte): bits 0-2 the gap, 8 the loop wakes at
# the deadline, 16 something wakes it earlier.
# GAP_GIVE_UP: just past the wait of a sequence begun beyond its ESC.
GAP_NONE, GAP_1US, GAP_5MS, GAP_JUST_UNDER, GAP_AT, GAP_JUST_OVER, GAP_GIVE_UP, GAP_2S = range(8)
WAKE_AT_DEADLINE, WAKE_EARLY = 8, 16


QUICK = 0x40  # header flag: every gap shorter than a sequence waits


def decoder_seed(data, reads=(), known_key=0, quick=False):
    """Header (read count, known key), the schedule of (length, timing), the bytes."""
    seed = bytearray([len(reads) | (QUICK if quick else 0), known_key])
    for length, timing in reads:
        seed += bytes([length, timing])
    return bytes(seed + data)


def key_decoder_seeds():
    seeds = {}
    for n, term in enumerate(TERMINALS):
        keys = b"".join(terminal_keys(term))
        seeds[f"keys-{term}"] = decoder_seed(keys, known_key=n)
        seeds[f"keys-{term}-byte-by-byte"] = decoder_seed(
            keys, [(1, GAP_1US)], known_key=n + 5)
        seeds[f"keys-{term}-slow-link"] = decoder_seed(
            keys, [(3, GAP_5MS | WAKE_AT_DEADLINE), (1, GAP_JUST_UNDER | WAKE_EARLY)],
            known_key=0x10 | n)
        seeds[f"keys-{term}-cut-quickly"] = decoder_seed(
            keys, [(3, GAP_5MS), (1, GAP_JUST_UNDER), (7, GAP_1US | WAKE_EARLY)],
            known_key=0x20 | n, quick=True)

    paste = b"\x1b[200~first line\r\nsecond\tline \xc3\xa9 \xe2\x94\x82\n\x1b[A\x1b[201~\x1b[B"
    seeds["paste"] = decoder_seed(paste, known_key=0x12)
    seeds["paste-in-pieces"] = decoder_seed(paste, [(4, GAP_1US), (7, GAP_5MS)], known_key=0x33,
                                            quick=True)
    seeds["utf8"] = decoder_seed("h\u00e9llo w\u00f6rld \u263a\u2665 \u20ac \u65e5\u672c "
                                 "\U0001F600 \u00b7\u00b2\u207f".encode(), known_key=14)
    seeds["utf8-split"] = decoder_seed("\u00e9\u2502\u2591\U0001F600".encode(),
                                       [(1, GAP_JUST_UNDER)], known_key=15, quick=True)
    seeds["utf8-malformed"] = decoder_seed(
        b"\xc3 \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf \xe0\x80\xaf \xff\xfe \x80\xbf \xe2\x94",
        known_key=0x2e)
    seeds["lone-esc-then-bracket"] = decoder_seed(
        b"\x1b[A", [(1, GAP_NONE), (0, GAP_JUST_OVER | WAKE_AT_DEADLINE)], known_key=11)
    seeds["lone-esc-late"] = decoder_seed(b"\x1b\x1b\x1bOP", [(1, GAP_AT), (1, GAP_JUST_UNDER)],
                                          known_key=0x1b)
    seeds["esc-esc"] = decoder_seed(b"\x1b\x1b[A\x1b\x1bOD\x1b\x1b\x1b\x1b", known_key=3)
    seeds["alt-keys"] = decoder_seed(b"\x1ba\x1bZ\x1b1\x1b-\x1b=\x1b\x7f\x1b\r\x1bO\x1b[",
                                     known_key=7)
    seeds["csi-u"] = decoder_seed(b"\x1b[97;5u\x1b[97;3u\x1b[233u\x1b[13u\x1b[27u\x1b[9;2u",
                                  known_key=9)
    seeds["modified-keys"] = decoder_seed(
        b"\x1b[1;2A\x1b[1;3B\x1b[1;5C\x1b[1;6D\x1b[5;5~\x1b[3;3~\x1b[15;2~\x1b[24;5~"
        b"\x1bO5P\x1bOa\x1b[a\x1b[2$\x1b[3^\x1b[Z\x1b[[A\x1b[[E", known_key=10)
    seeds["replies-and-noise"] = decoder_seed(
        b"\x1b[<0;10;5M\x1b[M !!\x1b[?62;22c\x1b]11;rgb:0000/0000/0000\x1b\\"
        b"\x1bP1$r0m\x1b\\\x1b[I\x1b[O\x1b[8;25;80t\x9b\x41\x1b[" + b"1;" * 30 + b"A",
        known_key=0x44)
    # Known keys with replies between them (header bit 7): a cutting byte,
    # then units, odd bytes a known key, even ones a reply of the kind that
    # the next byte names and the bytes after it shape.
    for kind in range(12):
        script = bytes([0x01, 0x00, kind | 0x10 * (kind % 5), 9, 5, 40, 7, 33, 2, 60, 61, 62,
                        0x1b, 0x00, kind, 3, 11, 12, 13, 14, 15, 16, 0x03])
        seeds[f"replies-between-keys-{kind}"] = bytes([0x80, kind % 3]) + script
    seeds["replies-overlong-string"] = bytes([0x80, 1, 0x01, 0x00, 0x00, 7, 0x00]) + bytes(64)
    split = b"\x1b[2~\x1b[1;5D\xc3\xa9\x1b]11;rgb:0/0/0\x1b\\\x1bP>|XTerm(370)\x1b\\\x1b[M !!"
    seeds["split-over-a-slow-link"] = decoder_seed(
        split, [(3, GAP_5MS), (2, GAP_JUST_OVER | WAKE_AT_DEADLINE), (4, GAP_JUST_OVER)],
        known_key=0x31)
    seeds["split-and-given-up"] = decoder_seed(
        split, [(3, GAP_NONE), (2, GAP_GIVE_UP | WAKE_AT_DEADLINE), (5, GAP_GIVE_UP)],
        known_key=0x92)
    seeds["st-editing-keys"] = decoder_seed(b"\x1b[4h\x1b[P\x1b[4h", known_key=0x25)
    seeds["control-keys"] = decoder_seed(bytes([0, 1, 3, 8, 9, 10, 13, 26, 28, 19, 127]),
                                         known_key=12)
    noise = random.Random(437)
    seeds["random-bytes"] = decoder_seed(bytes(noise.randrange(256) for _ in range(300)),
                                         [(17, GAP_JUST_OVER), (5, GAP_NONE)], known_key=0x88)
    return seeds


# The presenter's operations, in the order of its Operation enum.
(WRITE_CELLS, FILL_BOX, TITLE_RISES, FORM_DROPS, MOVE_BLOCK, SET_DAC_ENTRY, FADE_PASS,
 PLACE_CURSOR, RANDOM_SCREEN, SHOW, INVALIDATE, SIZE_NOTICE, STANDARD_PALETTE,
 ROWS_ALIKE) = range(14)
TRUE_COLOUR, PALETTE_256, ANSI_16 = 0, 1, 2
MONOCHROME = 3 | 128  # the PC palette's mode with bit 7: no colours
UTF8, SYNCHRONIZED = 4, 8
SIZES = {(80, 25): 0, (80, 24): 1, (81, 26): 2, (100, 30): 3, (120, 40): 4, (132, 50): 5}


def terminal_byte(mode, utf8=True, synchronized=True, size=(80, 25)):
    return mode | (UTF8 if utf8 else 0) | (SYNCHRONIZED if synchronized else 0) | SIZES[size] << 4


def n(value, low):
    """The operand byte that reads as `value` for a range starting at `low`."""
    return value - low


def write_cells(column, row, cells):
    return bytes([WRITE_CELLS, n(column, 1), n(row, 1), n(len(cells), 1)]) + b"".join(
        bytes([g, a]) for g, a in cells)


def fill_box(left, top, right, bottom, glyph, attr):
    return bytes([FILL_BOX, n(left, 1), n(top, 1), n(right, left), n(bottom, top), glyph, attr])


def place_cursor(column, row, shape):
    return bytes([PLACE_CURSOR, n(column, 1), n(row, 1), shape >> 8, shape & 0xFF])


def presenter_seed(terminal, first, *operations):
    return bytes([terminal, first]) + b"".join(operations)


def presenter_seeds():
    seeds = {}
    for mode, name in [(TRUE_COLOUR, "truecolour"), (PALETTE_256, "256"), (ANSI_16, "ansi16"),
                       (MONOCHROME, "monochrome")]:
        for utf8 in (True, False):
            label = f"first-paint-{name}-{'utf8' if utf8 else 'ascii'}"
            seeds[label] = presenter_seed(terminal_byte(mode, utf8), 2 * len(seeds))
    seeds["first-paint-large-terminal"] = presenter_seed(
        terminal_byte(TRUE_COLOUR, size=(120, 40)), 7)
    seeds["first-paint-24-rows"] = presenter_seed(terminal_byte(PALETTE_256, size=(80, 24)), 11)
    seeds["first-paint-random-palette"] = presenter_seed(
        terminal_byte(PALETTE_256, synchronized=False, size=(81, 26)), 9)

    seeds["title-rises"] = presenter_seed(terminal_byte(PALETTE_256), 4,
                                          bytes([TITLE_RISES, n(14, 1)]))
    seeds["form-drops"] = presenter_seed(terminal_byte(ANSI_16), 6,
                                         bytes([FORM_DROPS, n(14, 1)]))
    seeds["picture-over-plain-rows"] = presenter_seed(
        terminal_byte(TRUE_COLOUR), 8, bytes([ROWS_ALIKE, n(1, 1), n(14, 1), 0xB0, 0x13]),
        bytes([SHOW]), bytes([TITLE_RISES, n(5, 1)]), bytes([MOVE_BLOCK, n(3, 1), n(20, 4), 1]),
        bytes([SHOW]), bytes([MOVE_BLOCK, n(1, 1), n(25, 2), 0]), bytes([SHOW]))
    seeds["fade-to-black"] = presenter_seed(terminal_byte(TRUE_COLOUR), 10,
                                            bytes([FADE_PASS] * 64), bytes([STANDARD_PALETTE]),
                                            bytes([SHOW]))
    seeds["fade-in-256"] = presenter_seed(terminal_byte(PALETTE_256, utf8=False), 12,
                                          bytes([FADE_PASS] * 20))
    bar_on = [(ord(c), 0x70) for c in "rip> \xfa\xfa      "]
    bar_off = [(ord(c), 0x0B) for c in "rip> \xfa\xfa      "]
    seeds["light-bar-move"] = presenter_seed(
        terminal_byte(PALETTE_256), 14, write_cells(2, 16, bar_on), bytes([SHOW]),
        write_cells(2, 16, bar_off), write_cells(2, 17, bar_on), bytes([SHOW]))
    seeds["typed-character"] = presenter_seed(
        terminal_byte(TRUE_COLOUR), 16, place_cursor(20, 5, 0x0607), bytes([SHOW]),
        write_cells(20, 5, [(ord("x"), 0x1F)]), place_cursor(21, 5, 0x0607), bytes([SHOW]))
    seeds["cursor-shapes"] = presenter_seed(
        terminal_byte(ANSI_16), 18,
        *[place_cursor(c, r, s) + bytes([SHOW]) for c, r, s in
          [(1, 1, 0x0607), (80, 25, 0x0007), (40, 12, 0x2000), (5, 5, 0x0E0D),
           (6, 6, 0x0D0E), (7, 7, 0x0307)]])
    seeds["palette-changes"] = presenter_seed(
        terminal_byte(ANSI_16, utf8=False), 20,
        bytes([SET_DAC_ENTRY, 1, 63, 0, 0, SET_DAC_ENTRY, 7, 10, 20, 30, SET_DAC_ENTRY, 63, 0, 0, 0]),
        bytes([SHOW, SET_DAC_ENTRY, 200, 1, 2, 3, SHOW, STANDARD_PALETTE, SHOW]))
    for glyph in (0x1B, 0x9B, 0x07, 0x00, 0xFF, 0x7F, 0x0D, 0x90):
        seeds[f"control-glyphs-{glyph:02x}"] = presenter_seed(
            terminal_byte(TRUE_COLOUR, utf8=glyph % 2 == 1), 22,
            fill_box(1, 1, 80, 25, glyph, 0x1F), bytes([SHOW]),
            write_cells(10, 10, [(0x1B, 7), (ord("]"), 7), (ord("0"), 7), (ord(";"), 7)]),
            bytes([SHOW]))
    seeds["size-notice"] = presenter_seed(terminal_byte(PALETTE_256), 24,
                                          bytes([SIZE_NOTICE, n(40, 1), n(12, 1)]),
                                          bytes([SIZE_NOTICE, n(1, 1), n(1, 1)]))
    seeds["invalidate"] = presenter_seed(terminal_byte(TRUE_COLOUR, synchronized=False), 26,
                                         bytes([INVALIDATE, RANDOM_SCREEN, SHOW, INVALIDATE]))
    return seeds


def write(target, seeds):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    for name in os.listdir(directory):
        os.remove(os.path.join(directory, name))
    for name, data in seeds.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    print(f"{target}: {len(seeds)} seeds", file=sys.stderr)


if __name__ == "__main__":
    write("key_decoder", key_decoder_seeds())
    write("presenter", presenter_seeds())
