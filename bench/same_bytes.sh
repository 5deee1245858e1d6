#!/usr/bin/env bash
# Whether this tree writes documents byte for byte as another version does
# (default: the branch `main`).
#
# Builds REF's splicora-cli (release, without the window, tests and
# benchmarks) from `git archive REF` in a scratch folder, then runs every
# action that draws no random numbers, with both programs, each over its
# own fresh copy of every real draft (/work/shared/fixtures/real), every
# sample project and two compact generated drafts, and compares the
# projects' folders file by file, byte for byte (bench/support/
# compare_trees.py; where a file differs only in UUIDs, which the actions
# that add segments draw at random, it says so), the log lines (likewise:
# a line may name a new clip by its id) and the exit
# status; `learn` compares the template library it writes. Prints one line
# per action and a total; exits 1 when anything else differs.
#
# usage: bench/same_bytes.sh [REF]   (after cmake --build --preset release)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
ref=${1:-main}
ours="$root/build/release/src/cli/splicora-cli"
roundtrip="$root/build/release/bench/bench_roundtrip"
fixtures=${SPLICORA_FIXTURES:-$(dirname "$root")/shared/fixtures/real}
for tool in "$ours" "$roundtrip"; do
    [[ -x $tool ]] || { echo "$tool is missing: cmake --build --preset release" >&2; exit 2; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/splicora-same-bytes.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

commit=$(git -C "$root" rev-parse --short "$ref")
echo "building $ref ($commit)'s splicora-cli in $scratch/ref"
mkdir -p "$scratch/ref/src"
git -C "$root" archive "$ref" | tar -x -C "$scratch/ref/src"
cmake -S "$scratch/ref/src" -B "$scratch/ref/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSPLICORA_BUILD_GUI=OFF -DSPLICORA_BUILD_TESTS=OFF -DSPLICORA_BUILD_BENCH=OFF >"$scratch/ref/configure.log"
cmake --build "$scratch/ref/build" -j2 --target splicora-cli >"$scratch/ref/build.log"
theirs="$scratch/ref/build/src/cli/splicora-cli"

# The projects: every real draft that has a document, the samples, and
# two compact generated drafts (as CapCut writes them: one line).
mkdir -p "$scratch/projects"
for dir in "$fixtures"/*/ "$root"/samples/projects/*/; do
    [[ -d $dir ]] || continue
    name=$(basename "$dir")
    cp -r "$dir" "$scratch/projects/$name"
done
for mb in 2 20; do
    mkdir -p "$scratch/projects/generated-${mb}mb"
    "$roundtrip" compact "$scratch/projects/generated-${mb}mb/draft_content.json" "$mb" >/dev/null
done
count=$(ls "$scratch/projects" | wc -l)
echo "$count projects: $(ls "$scratch/projects" | tr '\n' ' ')"

actions=(
    "mute"
    "split"
    "cut-subs --mode normal"
    "cut-subs --mode merge"
    "sort-by-number"
    "fit-video-to-audio"
    "fit-subs-to-audio"
    "fit-video-to-subs"
    "sync --mode Cắt Video"
    "add-keyframes --zoom-in --full"
    "clear-keyframes"
    "remove-transitions"
    "clear-effects"
    "clear-animations"
    "learn"
)

differ=0
# One run of an action by one program over fresh copies, in the same place
# for both (the log lines name the folders), kept as run/SIDE; prints its
# exit status.
run_one() {
    local program=$1 side=$2 action=$3
    local base="$scratch/run/work"
    rm -rf "$base" "$scratch/run/$side"
    mkdir -p "$base/data"
    cp -r "$scratch/projects" "$base/projects"
    local -a words
    read -r -a words <<<"$action"
    # sync's mode is one text with a space in it.
    if [[ ${words[0]} == sync ]]; then words=(sync --mode "Cắt Video"); fi
    local status=0
    SPLICORA_DATA_DIR="$base/data" "$program" --no-time "${words[@]}" "$base"/projects/*/ \
        >"$base/out.txt" 2>"$base/err.txt" || status=$?
    mv "$base" "$scratch/run/$side"
    echo "$status"
}

for action in "${actions[@]}"; do
    s1=$(run_one "$theirs" ref "$action")
    s2=$(run_one "$ours" ours "$action")
    ok=1
    verdict=$(python3 "$here/support/compare_trees.py" "$scratch/run/ref/projects" "$scratch/run/ours/projects") || ok=0
    if [[ $s1 != "$s2" ]]; then verdict="$verdict; exit status $s1 against $s2"; ok=0; fi
    if ! lines=$(python3 "$here/support/compare_trees.py" "$scratch/run/ref/out.txt" "$scratch/run/ours/out.txt"); then
        verdict="$verdict; log lines differ"
        ok=0
    elif [[ $lines != same ]]; then
        verdict="$verdict; log lines $lines"
    fi
    if [[ $action == learn ]] && ! cmp -s "$scratch/run/ref/data/user_libraries.json" "$scratch/run/ours/data/user_libraries.json"; then
        verdict="$verdict; user_libraries.json differs"
        ok=0
    fi
    changed=$( (diff -r -q "$scratch/projects" "$scratch/run/ours/projects" || true) | wc -l)
    printf '%-32s exit %s, %2s files changed   %s\n' "$action" "$s2" "$changed" "$verdict"
    ((ok)) || differ=1
done
if ((differ)); then
    echo "some documents differ from $ref's"
    exit 1
fi
echo "every document, log line and exit status as $ref ($commit) writes them"
