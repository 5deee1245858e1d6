#!/usr/bin/env bash
# Read + write of a large generated draft and of the largest real draft, by
# Splicora and by Python's json module, on the same files.
#   bench/roundtrip.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
tool="$build/bench/bench_roundtrip"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$tool" generate "$scratch/generated.json" 5000
files=("$scratch/generated.json")
real="../shared/fixtures/real/lv341-win-subtitles-3mb/draft_content.json"
if [ -f "$real" ]; then cp "$real" "$scratch/largest-real.json"; files+=("$scratch/largest-real.json"); fi

for f in "${files[@]}"; do
  echo "== $(basename "$f")"
  ours="$("$tool" measure "$f")"
  echo "splicora: $ours"
  python3 - "$f" "$ours" <<'PY'
import json, resource, sys, time, re
path, ours = sys.argv[1], sys.argv[2]
t = time.perf_counter()
with open(path, encoding="utf-8") as f:
    v = json.load(f)
text = json.dumps(v, indent=4, ensure_ascii=False).replace("\n", "\r\n")
with open(path + ".py", "w", encoding="utf-8", newline="") as f:
    f.write(text)
py = time.perf_counter() - t
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
size = len(open(path, "rb").read()) / 1e6
first = float(re.search(r"first document:.*?round trip ([0-9.]+) s", ours).group(1))
nxt = float(re.search(r"next document: round trip ([0-9.]+) s", ours).group(1))
print(f"python:   round trip {py:.3f} s, peak {peak:.0f} MB ({peak/size:.2f}x the file)")
print(f"ratio:    splicora is {py/first:.1f}x faster than Python's json module on a first document, "
      f"{py/nxt:.1f}x on the next documents of a batch")
PY
  rm -f "$f.py"
done
