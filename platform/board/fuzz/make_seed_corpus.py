#!/usr/bin/env python3
"""Writes the telnet fuzz target's seed corpus into corpus/.

Raw seeds are what callers' clients send: the opening negotiation of a
desktop client and of a board client, sizes and terminal types, Enter as
CR LF and CR NUL, IAC in the keys, floods, commands cut short. Script seeds
are short well-formed scripts (the layout telnet_fuzz.cpp reads). The files
are committed; run this again after changing the layout.
"""

import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA, TTYPE, NAWS = 0, 1, 3, 24, 31


def cmd(verb, option):
    return bytes([IAC, verb, option])


def sub(*payload):
    body = bytearray()
    for b in bytes(payload):
        body.append(b)
        if b == IAC:
            body.append(IAC)
    return bytes([IAC, SB]) + bytes(body) + bytes([IAC, SE])


def naws(columns, rows):
    return sub(NAWS, columns >> 8, columns & 255, rows >> 8, rows & 255)


def ttype(name):
    return sub(TTYPE, 0, *name.encode())


def raw(cuts, body, negotiate=True):
    head = len(cuts) | (0x40 if negotiate else 0)
    return bytes([head]) + bytes(cuts) + body


RAW = {
    "desktop-client": raw([], cmd(WILL, NAWS) + naws(80, 25) + cmd(WILL, TTYPE) +
                      cmd(DO, ECHO) + cmd(DO, SGA) + cmd(WILL, SGA) + ttype("XTERM-256COLOR") +
                      b"hello\r\n"),
    "board-client-byte-by-byte": raw([1], cmd(WILL, NAWS) + naws(80, 24) + cmd(WONT, TTYPE) +
                                 cmd(DO, BINARY) + cmd(WILL, BINARY) + b"abc\r\0"),
    "size-255": raw([3, 5], cmd(WILL, NAWS) + naws(255, 255) + naws(0xFFFF, 0)),
    "iac-in-keys": raw([2], b"a" + bytes([IAC, IAC]) + b"b" + bytes([IAC, IAC, IAC]) + b"c"),
    "flood": raw([7], cmd(DO, 5) * 200 + cmd(WILL, 33) * 200 + cmd(DO, ECHO) * 50),
    "toggle": raw([4, 0], (cmd(DO, ECHO) + cmd(DONT, ECHO)) * 20 + (cmd(WILL, TTYPE) + cmd(WONT, TTYPE)) * 5),
    "cut-short": raw([], bytes([IAC, SB, NAWS, 0, 80]) + bytes([IAC])),
    "sub-broken": raw([2], bytes([IAC, SB, NAWS, 0, 80, IAC, 1, 0, 25, IAC, SE]) + b"k"),
    "sub-long": raw([9], bytes([IAC, SB, TTYPE, 0]) + b"x" * 300 + bytes([IAC, SE]) + b"z"),
    "cr-variants": raw([1], b"\r\r\n\r\0\r" + bytes([IAC, IAC]) + b"\n"),
    "not-negotiating": raw([], cmd(DO, ECHO) + cmd(WILL, NAWS) + naws(100, 30) + b"q", negotiate=False),
}


def script_seed(rng, steps):
    out = bytearray()
    for _ in range(steps):
        kind = rng.randrange(6)
        out.append(kind)
        if kind == 0:
            n = rng.randrange(8)
            out.append(n)
            for _ in range(n + 1):
                c = rng.choice([ord("a"), 13, 10, 0, IAC, 200, 27, ord("b")])
                out.append(c)
                if c == 13:
                    out.append(rng.randrange(3))  # NUL, LF or nothing after it
        elif kind in (1, 2):
            out += bytes([rng.randrange(4), rng.choice([BINARY, ECHO, SGA, TTYPE, NAWS, 200]),
                          rng.randrange(2)])
        elif kind == 3:
            out += bytes([0, rng.choice([80, 132, 255]), 0, rng.choice([24, 25, 255])])
        elif kind == 4:
            name = rng.choice([b"ANSI", b"xterm-256color", b"VT100", b"a b\xff"])
            out.append(len(name))
            out += name
        else:
            out.append(rng.randrange(10))
    return out


def main():
    folder = os.path.join(HERE, "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in RAW.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    rng = random.Random(437)
    for i in range(6):
        cuts = [rng.randrange(1, 6) for _ in range(i)]
        head = 0x80 | len(cuts) | (0x40 if i % 2 == 0 else 0)
        with open(os.path.join(folder, f"script-{i}"), "wb") as f:
            f.write(bytes([head]) + bytes(cuts) + script_seed(rng, 12))


if __name__ == "__main__":
    main()
