#!/usr/bin/env python3
"""Runs the Exec line of a desktop entry as a launcher would, with a program of
the test's own in place of vorlaine-appgen, and checks where the forms go:
a folder vorlaine-forms in the home folder, made when missing, which is both
the program's working folder and its output folder.

usage: desktop_entry_run.py DESKTOP_FILE
"""
import os
import subprocess
import sys
import tempfile


def exec_line(path):
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if line.startswith("Exec="):
                return line[len("Exec="):].rstrip("\n")
    sys.exit(f"FAIL: {path} has no Exec line")


def unescape_string(value):
    """The escapes of a desktop entry's string values."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(
                value[i + 1], "\\" + value[i + 1]))
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def split_arguments(command):
    """The Exec key's quoting: arguments apart at spaces; inside double quotes
    a backslash escapes ", `, $ and itself."""
    args, current, quoted, started, i = [], [], False, False, 0
    while i < len(command):
        c = command[i]
        if quoted:
            if c == "\\" and i + 1 < len(command) and command[i + 1] in '"`$\\':
                current.append(command[i + 1])
                i += 1
            elif c == '"':
                quoted = False
            else:
                current.append(c)
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if current or started:
                args.append("".join(current))
            current, started = [], False
        else:
            current.append(c)
        i += 1
    if quoted:
        sys.exit("FAIL: an unterminated quote in Exec")
    if current or started:
        args.append("".join(current))
    return args


def main():
    argv = split_arguments(unescape_string(exec_line(sys.argv[1])))
    failures = 0
    # A home folder whose name a shell would split or expand.
    for home_name in ("home", "my home $USER `x`"):
        with tempfile.TemporaryDirectory() as scratch:
            home = os.path.join(scratch, home_name)
            fake = os.path.join(scratch, "bin")
            os.makedirs(home)
            os.makedirs(fake)
            record = os.path.join(scratch, "record")
            program = os.path.join(fake, "vorlaine-appgen")
            with open(program, "w", encoding="utf-8") as f:
                f.write('#!/bin/sh\n{ pwd; for a in "$@"; do printf "%s\\n" "$a"; done; } >"$RECORD"\n')
            os.chmod(program, 0o755)
            env = dict(os.environ, HOME=home, RECORD=record,
                       PATH=fake + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"))
            subprocess.run(argv, env=env, check=True, cwd=scratch)
            forms = os.path.join(home, "vorlaine-forms")
            expected = [forms, "--window", "--output-dir", forms]
            with open(record, encoding="utf-8") as f:
                got = f.read().splitlines()
            if not os.path.isdir(forms):
                print(f"FAIL: {forms} was not made")
                failures += 1
            if got != expected:
                print(f"FAIL: with HOME={home!r} the program ran as {got}, not {expected}")
                failures += 1
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
