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


def run_tool(tool, layout, pairs):
    """Runs json_roundtrip once over (input, output) pairs; returns the outputs' bytes."""
    if not pairs:
        return []
    args = [tool, layout]
    for src, dst in pairs:
        args += [src, dst]
    done = subprocess.run(args, capture_output=True)
    if done.returncode != 0:
        raise AssertionError(f"json_roundtrip failed: {done.stderr.decode(errors='replace').strip()}")
    outputs = []
    for _, dst in pairs:
        with open(dst, "rb") as f:
            outputs.append(f.read())
    return outputs


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def check_files(tool, paths, scratch):
    """Compares our layouts with Python's for every JSON text among paths."""
    values = []
    for path in paths:
        with open(path, "rb") as f:
            raw = f.read()
        try:
            values.append((path, json.loads(raw.decode("utf-8"))))
        except (UnicodeDecodeError, json.JSONDecodeError):
            pass  # not a JSON text (the encrypted draft): nothing to compare
    failures = 0
    for layout, ascii_only in (("draft", False), ("ascii", True)):
        first = [(p, os.path.join(scratch, f"{layout}-{i}-1.json")) for i, (p, _) in enumerate(values)]
        got = run_tool(tool, layout, first)
        again = run_tool(tool, layout, [(dst, dst[:-7] + "-2.json") for _, dst in first])
        for (path, value), ours, ours_again in zip(values, got, again):
            expected = python_layout(value, ascii_only)
            if ours != expected:
                at = first_difference(ours, expected)
                print(f"FAIL {path} [{layout}]: differs from Python at byte {at}: "
                      f"ours {ours[max(0, at - 40):at + 40]!r} python {expected[max(0, at - 40):at + 40]!r}")
                failures += 1
            elif ours_again != ours:
                print(f"FAIL {path} [{layout}]: a second round trip changed the bytes")
                failures += 1
    return failures, len(values)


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
    with tempfile.TemporaryDirectory() as scratch:
        rng = random.Random(20261216)
        generated = []
        for i in range(300):
            path = os.path.join(scratch, f"generated-{i}.json")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(random_value(rng, 0), f, ensure_ascii=rng.random() < 0.5, indent=rng.choice([None, 2]))
            generated.append(path)
        failures, compared = check_files(tool, sorted(files) + generated, scratch)
    print(f"{compared} documents compared ({len(files)} files, {len(generated)} generated), {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
