#!/usr/bin/env python3
"""Compares two folders file by file, byte for byte (bench/same_bytes.sh).

usage: compare_trees.py A B        (two folders, or two files such as logs)
Prints "same", or "same but for new ids: N files" when the only differences
are UUIDs that the programs drew at random (each distinct UUID replaced by
its number in the order of first appearance makes the files equal), or
"DIFFERENT: ..." naming the files. Exits 0 unless some file differs.
"""
import os
import re
import sys

UUID = re.compile(rb"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")


def numbered(data):
    seen = {}
    return UUID.sub(lambda m: b"<id %d>" % seen.setdefault(m.group(0).upper(), len(seen)), data)


def files(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def main(a, b):
    if os.path.isfile(a) and os.path.isfile(b):
        with open(a, "rb") as f:
            x = f.read()
        with open(b, "rb") as f:
            y = f.read()
        if x == y:
            print("same")
        elif numbered(x) == numbered(y):
            print("same but for new ids")
        else:
            print("DIFFERENT")
            return 1
        return 0
    left, right = files(a), files(b)
    different = sorted(left ^ right)
    ids = 0
    for name in sorted(left & right):
        with open(os.path.join(a, name), "rb") as f:
            x = f.read()
        with open(os.path.join(b, name), "rb") as f:
            y = f.read()
        if x == y:
            continue
        if numbered(x) == numbered(y):
            ids += 1
        else:
            different.append(name)
    if different:
        print("DIFFERENT: " + ", ".join(different[:4]) + (" ..." if len(different) > 4 else ""))
        return 1
    print(f"same but for new ids: {ids} files" if ids else "same")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
