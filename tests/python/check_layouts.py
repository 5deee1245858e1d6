#!/usr/bin/env python3
"""Second opinion on our two file layouts: Python's json module.

For every JSON file given (the real drafts, the samples) and for a few
thousand generated documents, our writer's output must be byte-identical to

    draft layout: json.dumps(v, indent=4, ensure_ascii=False) with CR LF
    ascii layout: json.dumps(v, indent=4, ensure_ascii=True)  with CR LF

and reading our output back and writing it again must give the same bytes.

usage: check_layouts.py JSON_ROUNDTRIP_TOOL DIR_OR_FILE...
"""
import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile


def python_layout(value, ascii_only):
    return json.dumps(value, indent=4, ensure_ascii=ascii_only).replace("\n", "\r\n").encode("utf-8")


def ours(tool, layout, path):
    done = subprocess.run([tool, layout, path], capture_output=True)
    if done.returncode != 0:
        raise AssertionError(f"{path}: json_roundtrip failed: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def check_file(tool, path, scratch):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        value = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, json.JSONDecodeError):
        return 0  # not a JSON text (the encrypted draft): nothing to compare
    failures = 0
    for layout, ascii_only in (("draft", False), ("ascii", True)):
        expected = python_layout(value, ascii_only)
        got = ours(tool, layout, path)
        if got != expected:
            at = first_difference(got, expected)
            print(f"FAIL {path} [{layout}]: differs from Python at byte {at}: "
                  f"ours {got[max(0, at - 40):at + 40]!r} python {expected[max(0, at - 40):at + 40]!r}")
            failures += 1
            continue
        again_path = os.path.join(scratch, "again.json")
        with open(again_path, "wb") as f:
            f.write(got)
        if ours(tool, layout, again_path) != got:
            print(f"FAIL {path} [{layout}]: a second round trip changed the bytes")
            failures += 1
    return failures


def random_text(rng):
    pools = [
        "abc xyz 123",
        "Dự án Việt Nam ắằẳẵặ đĐ ơư",
        "仿写央视 剪映",
        "\"\\/\b\f\n\r\t",
        "".join(chr(c) for c in range(0, 0x20)) + "\x7f\u2028\u2029",
        "😀🎬✂️🔇⚠️✅❌",
    ]
    pool = rng.choice(pools)
    return "".join(rng.choice(pool) for _ in range(rng.randint(0, 12)))


def random_real(rng):
    kind = rng.random()
    if kind < 0.3:
        return struct.unpack("<d", struct.pack("<Q", rng.getrandbits(64)))[0]
    if kind < 0.5:
        return rng.choice([0.0, -0.0, 1.0, 0.1 + 0.2, 1e16, 1e15, 1e-5, 0.0001, 123.456, 5e-324,
                           1.7976931348623157e308, float("inf"), float("-inf"), float("nan")])
    return rng.uniform(-1, 1) * 10 ** rng.randint(-30, 30)


def random_value(rng, depth):
    choice = rng.random()
    if depth > 5 or choice < 0.45:
        scalar = rng.randint(0, 6)
        if scalar == 0:
            return None
        if scalar == 1:
            return rng.random() < 0.5
        if scalar == 2:
            return rng.randint(-2 ** 63, 2 ** 63 - 1)
        if scalar == 3:
            return rng.choice([2 ** 64, -2 ** 63 - 1, 10 ** 30, 0, -1])
        if scalar == 4:
            return random_real(rng)
        return random_text(rng)
    if choice < 0.7:
        return [random_value(rng, depth + 1) for _ in range(rng.randint(0, 5))]
    return {random_text(rng): random_value(rng, depth + 1) for _ in range(rng.randint(0, 5))}


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    tool = sys.argv[1]
    files = []
    for root in sys.argv[2:]:
        if os.path.isfile(root):
            files.append(root)
        elif os.path.isdir(root):
            for folder, _, names in os.walk(root):
                files.extend(os.path.join(folder, n) for n in sorted(names) if n.endswith(".json"))
        else:
            print(f"note: {root} is absent, skipped")
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path in sorted(files):
            failures += check_file(tool, path, scratch)
        rng = random.Random(20261216)
        generated = 0
        for i in range(300):
            value = random_value(rng, 0)
            path = os.path.join(scratch, "generated.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(value, f, ensure_ascii=rng.random() < 0.5, indent=rng.choice([None, 2]))
            failures += check_file(tool, path, scratch)
            generated += 1
    print(f"{len(files)} files and {generated} generated documents compared, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
