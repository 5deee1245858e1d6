#!/usr/bin/env python3
"""Python's json module doing the round trip that bench_roundtrip measures:
read and parse a document, write it in the draft layout into FILE.out.
Prints the seconds it took inside the process (start-up not counted).

usage: roundtrip.py FILE
"""
import json
import os
import sys
import time


def main(path):
    start = time.perf_counter()
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    text = json.dumps(document, indent=4, ensure_ascii=False).replace("\n", "\r\n")
    with open(path + ".out", "w", encoding="utf-8", newline="") as f:
        f.write(text)
    elapsed = time.perf_counter() - start
    os.remove(path + ".out")
    print(f"{elapsed:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
