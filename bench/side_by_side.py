#!/usr/bin/env python3
"""Splicora against plain Python programs doing the same steps, side by side
in one run, with the machine's load printed before each case:

  a. a batch muting N copies of a small real project (default 30 and 300):
     `splicora-cli mute` (backups, fsync, the 0.3 s rename pause of every
     save) against bench/python/mute_projects.py (read with json, change,
     write in the draft layout, rename away, sleep 0.3 s, rename back);
  b. one press on a compact generated draft of about 68 MB (one line, as
     CapCut writes it): `splicora-cli mute`, backup and fsync included,
     against Python's read, change and write (mute_projects.py --no-pause);
  c. the in-process round trip of that document: `bench_roundtrip measure`
     against bench/python/roundtrip.py;
  d. the dry run of cases a and b (`mute --dry-run`) against the real batch:
     no pause, no write, no backup, and its sum-up of every project;
  e. one press on the compact draft of case b against the same press by an
     earlier version's splicora-cli (--reference, default b4215a7, the last
     commit before the check after each save; built from `git archive` in
     the scratch folder unless --reference-cli names a program): wall time,
     processor time and peak memory, the best of the runs compared; and
     the peak memory of `mute --dry-run` of both (when the earlier version
     has a dry run).

Every run starts from fresh copies; the medians of the runs are compared.
The documents written by both sides are compared byte for byte.

usage: bench/side_by_side.py [--build DIR] [--runs N] [--runs-large N]
           [--fixture NAME] [--counts 30,300] [--megabytes 68] [--cases abcde]
           [--reference REF] [--reference-cli PROGRAM]
"""
import argparse
import filecmp
import os
import re
import selectors
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FIXTURES = os.path.join(os.path.dirname(ROOT), "shared", "fixtures", "real")
PAUSE_S = 0.3


def load():
    one, five, fifteen = os.getloadavg()
    return f"load average {one:.2f} {five:.2f} {fifteen:.2f} on {os.cpu_count()} cores"


def run(args, cwd=None, env=None, usage_out=None):
    """Runs a program; returns (wall s, cpu s, peak MB, stdout). usage_out, a
    list, receives the child's resource usage."""
    start = time.perf_counter()
    child = subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = bytearray()
    err = bytearray()
    # Read both pipes to the end, then collect the child's own usage.
    sel = selectors.DefaultSelector()
    sel.register(child.stdout, selectors.EVENT_READ, out)
    sel.register(child.stderr, selectors.EVENT_READ, err)
    while sel.get_map():
        for key, _ in sel.select():
            chunk = key.fileobj.read1(65536)
            if chunk:
                key.data.extend(chunk)
            else:
                sel.unregister(key.fileobj)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if usage_out is not None:
        usage_out.append(usage)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{' '.join(args[:2])} ended with status {code}: {err.decode(errors='replace')[-2000:]}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024, out.decode(errors="replace")


def median(values):
    return statistics.median(values)


def spread(values):
    return f"{min(values):.2f}–{max(values):.2f}"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, case, ours, theirs, ratio, target, load_text):
        self.rows.append((case, ours, theirs, ratio, target, load_text))

    def print(self):
        print("\n| case | Splicora (median) | Python (median) | faster | target | machine's load |")
        print("|---|---|---|---|---|---|")
        for row in self.rows:
            print("| " + " | ".join(row) + " |")


def copy_project(source, target):
    os.makedirs(target)
    for name in ("draft_content.json", "draft_meta_info.json"):
        if os.path.isfile(os.path.join(source, name)):
            shutil.copyfile(os.path.join(source, name), os.path.join(target, name))


def make_projects(source, folder, count):
    os.makedirs(folder)
    dirs = []
    for i in range(count):
        d = os.path.join(folder, f"Dự án {i + 1:03d}")
        copy_project(source, d)
        dirs.append(d)
    return dirs


def cli_env(data):
    env = dict(os.environ)
    env["SPLICORA_DATA_DIR"] = data
    return env


def batch_case(args, table, scratch, count, runs):
    source = os.path.join(args.fixtures, args.fixture)
    size_kb = os.path.getsize(os.path.join(source, "draft_content.json")) / 1024
    print(f"\n== a. a batch muting {count} copies of {args.fixture} ({size_kb:.0f} KB), {runs} runs; {load()}")
    ours, python, ours_cpu, python_cpu = [], [], [], []
    load_before = load()
    for i in range(runs):
        base = os.path.join(scratch, f"batch-{count}-{i}")
        data = os.path.join(base, "data")
        os.makedirs(data)
        our_dirs = make_projects(source, os.path.join(base, "ours"), count)
        py_dirs = make_projects(source, os.path.join(base, "python"), count)

        def ours_run():
            wall, cpu, _, _ = run([args.cli, "--no-time", "mute", *our_dirs], cwd=data, env=cli_env(data))
            ours.append(wall)
            ours_cpu.append(cpu)

        def python_run():
            wall, cpu, _, _ = run([sys.executable, os.path.join(HERE, "python", "mute_projects.py"), *py_dirs])
            python.append(wall)
            python_cpu.append(cpu)

        for step in ((ours_run, python_run) if i % 2 == 0 else (python_run, ours_run)):
            step()
        if i == 0:
            same = all(filecmp.cmp(os.path.join(a, "draft_content.json"), os.path.join(b, "draft_content.json"),
                                   shallow=False) for a, b in zip(our_dirs, py_dirs))
            print(f"   documents written by both: {'byte-identical' if same else 'DIFFERENT'}")
            if not same:
                raise SystemExit("the two programs wrote different documents")
        shutil.rmtree(base)
        print(f"   run {i + 1}: splicora-cli {ours[-1]:.2f} s (cpu {ours_cpu[-1]:.2f} s), "
              f"python {python[-1]:.2f} s (cpu {python_cpu[-1]:.2f} s)")
    ratio = median(python) / median(ours)
    print(f"   median: splicora-cli {median(ours):.2f} s, python {median(python):.2f} s: {ratio:.1f}x")
    table.add(f"batch of {count} × {args.fixture} ({size_kb:.0f} KB), mute",
              f"{median(ours):.2f} s ({spread(ours)}; cpu {median(ours_cpu):.2f} s)",
              f"{median(python):.2f} s ({spread(python)}; cpu {median(python_cpu):.2f} s)",
              f"{ratio:.1f}x", "≥ 8x" if count == 30 else "—", load_before)


def compact_document(args, scratch):
    path = os.path.join(scratch, "compact.json")
    if not os.path.exists(path):
        subprocess.run([args.roundtrip, "compact", path, str(args.megabytes)], check=True)
    return path


def press_case(args, table, scratch, runs):
    document = compact_document(args, scratch)
    size_mb = os.path.getsize(document) / 1e6
    print(f"\n== b. one press on a compact generated draft of {size_mb:.1f} MB, {runs} runs; {load()}")
    load_before = load()
    ours, python, ours_cpu, peaks, python_peaks = [], [], [], [], []
    written_mb = 0
    for i in range(runs):
        base = os.path.join(scratch, f"press-{i}")
        data = os.path.join(base, "data")
        os.makedirs(data)
        mine = os.path.join(base, "ours", "Dự án lớn")
        theirs = os.path.join(base, "python", "Dự án lớn")
        for d in (mine, theirs):
            os.makedirs(d)
            shutil.copyfile(document, os.path.join(d, "draft_content.json"))

        def ours_run():
            wall, cpu, peak, _ = run([args.cli, "--no-time", "mute", mine], cwd=data, env=cli_env(data))
            ours.append(wall)
            ours_cpu.append(cpu)
            peaks.append(peak)

        def python_run():
            wall, _, peak, _ = run([sys.executable, os.path.join(HERE, "python", "mute_projects.py"), "--no-pause",
                                    theirs])
            python.append(wall)
            python_peaks.append(peak)

        for step in ((ours_run, python_run) if i % 2 == 0 else (python_run, ours_run)):
            step()
        written = os.path.join(mine, "draft_content.json")
        written_mb = os.path.getsize(written) / 1e6
        if i == 0:
            same = filecmp.cmp(written, os.path.join(theirs, "draft_content.json"), shallow=False)
            print(f"   documents written by both ({written_mb:.0f} MB): {'byte-identical' if same else 'DIFFERENT'}")
            if not same:
                raise SystemExit("the two programs wrote different documents")
        shutil.rmtree(base)
        print(f"   run {i + 1}: splicora-cli {ours[-1]:.2f} s ({ours[-1] - PAUSE_S:.2f} s beyond the pause, "
              f"cpu {ours_cpu[-1]:.2f} s, peak {peaks[-1]:.0f} MB), python {python[-1]:.2f} s "
              f"(peak {python_peaks[-1]:.0f} MB)")
    beyond = [w - PAUSE_S for w in ours]
    ratio = median(python) / median(beyond)
    print(f"   median: splicora-cli {median(ours):.2f} s, {median(beyond):.2f} s beyond the pause; "
          f"python {median(python):.2f} s: {ratio:.1f}x")
    table.add(f"one press, compact {size_mb:.0f} MB draft (written back as {written_mb:.0f} MB)",
              f"{median(beyond):.2f} s beyond the 0.3 s pause ({spread(beyond)}; wall {median(ours):.2f} s, "
              f"cpu {median(ours_cpu):.2f} s, peak {median(peaks):.0f} MB)",
              f"{median(python):.2f} s read, change, write ({spread(python)}; peak {median(python_peaks):.0f} MB)",
              f"{ratio:.1f}x", "≥ 10x", load_before)


def roundtrip_case(args, table, scratch, runs):
    document = compact_document(args, scratch)
    size_mb = os.path.getsize(document) / 1e6
    print(f"\n== c. in-process round trip of the compact {size_mb:.1f} MB draft, {runs} runs; {load()}")
    load_before = load()
    first, following, python = [], [], []
    for i in range(runs):
        def ours_run():
            _, _, _, out = run([args.roundtrip, "measure", document])
            first.append(float(re.search(r"first document:.*?round trip ([0-9.]+) s", out).group(1)))
            following.append(float(re.search(r"next document: round trip ([0-9.]+) s", out).group(1)))
            print(f"   splicora: {out.strip()}")

        def python_run():
            _, _, _, out = run([sys.executable, os.path.join(HERE, "python", "roundtrip.py"), document])
            python.append(float(out.strip()))
            print(f"   python:   round trip {python[-1]:.3f} s")

        for step in ((ours_run, python_run) if i % 2 == 0 else (python_run, ours_run)):
            step()
    ratio_next = median(python) / median(following)
    ratio_first = median(python) / median(first)
    print(f"   median: splicora {median(first):.3f} s first document, {median(following):.3f} s next; "
          f"python {median(python):.2f} s: {ratio_first:.1f}x first, {ratio_next:.1f}x next")
    table.add(f"in-process round trip, compact {size_mb:.0f} MB draft",
              f"{median(following):.3f} s next document ({spread(following)}); "
              f"{median(first):.3f} s first of a process",
              f"{median(python):.2f} s ({spread(python)})",
              f"{ratio_next:.1f}x next, {ratio_first:.1f}x first", "≥ 20x", load_before)


def dry_case(args, table, scratch, label, make, runs):
    """The real batch and its dry run over fresh copies made by make(folder)."""
    print(f"\n== d. {label}: mute against mute --dry-run, {runs} runs; {load()}")
    load_before = load()
    real, dry, real_cpu, dry_cpu = [], [], [], []
    for i in range(runs):
        base = os.path.join(scratch, f"dry-{i}")
        data = os.path.join(base, "data")
        os.makedirs(data)
        real_dirs = make(os.path.join(base, "real"))
        dry_dirs = make(os.path.join(base, "dry"))

        def real_run():
            wall, cpu, _, _ = run([args.cli, "--no-time", "mute", *real_dirs], cwd=data, env=cli_env(data))
            real.append(wall)
            real_cpu.append(cpu)

        def dry_run():
            wall, cpu, _, out = run([args.cli, "--no-time", "mute", "--dry-run", *dry_dirs], cwd=data,
                                    env=cli_env(data))
            dry.append(wall)
            dry_cpu.append(cpu)
            if out.count("   ↳ ") != len(dry_dirs):
                raise SystemExit("the dry run did not sum up every project")

        for step in ((real_run, dry_run) if i % 2 == 0 else (dry_run, real_run)):
            step()
        shutil.rmtree(base)
        print(f"   run {i + 1}: mute {real[-1]:.2f} s (cpu {real_cpu[-1]:.2f} s), "
              f"--dry-run {dry[-1]:.2f} s (cpu {dry_cpu[-1]:.2f} s)")
    print(f"   median: mute {median(real):.2f} s, --dry-run {median(dry):.2f} s")
    table.add(f"{label}: mute --dry-run against mute",
              f"{median(dry):.2f} s dry ({spread(dry)}; cpu {median(dry_cpu):.2f} s)",
              f"{median(real):.2f} s real ({spread(real)}; cpu {median(real_cpu):.2f} s)",
              f"{median(real) / median(dry):.1f}x", "pause and writes saved", load_before)


def reference_cli(args, scratch):
    """The earlier version's splicora-cli: --reference-cli, or built from
    `git archive REF` (release, without the window, tests and benchmarks)."""
    if args.reference_cli:
        return args.reference_cli
    source = os.path.join(scratch, "reference", "src")
    build = os.path.join(scratch, "reference", "build")
    os.makedirs(source)
    print(f"\n== building {args.reference}'s splicora-cli in {build}")
    archive = subprocess.run(["git", "-C", ROOT, "archive", args.reference], check=True, stdout=subprocess.PIPE)
    subprocess.run(["tar", "-x", "-C", source], input=archive.stdout, check=True)
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DSPLICORA_BUILD_GUI=OFF", "-DSPLICORA_BUILD_TESTS=OFF", "-DSPLICORA_BUILD_BENCH=OFF"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j2", "--target", "splicora-cli"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "src", "cli", "splicora-cli")


def knows_dry_run(cli):
    out = subprocess.run([cli, "mute", "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return b"--dry-run" in out.stdout


def against_reference_case(args, table, scratch, runs):
    document = compact_document(args, scratch)
    size_mb = os.path.getsize(document) / 1e6
    theirs_cli = reference_cli(args, scratch)
    programs = [("this build", args.cli), (args.reference_cli or args.reference, theirs_cli)]
    print(f"\n== e. one press on the compact {size_mb:.1f} MB draft, this build against "
          f"{programs[1][0]}, {runs} runs each; {load()}")
    load_before = load()
    figures = {name: {"wall": [], "user": [], "cpu": [], "peak": [], "dry_peak": [], "dry_wall": []}
               for name, _ in programs}
    dry = {name: knows_dry_run(cli) for name, cli in programs}
    for i in range(runs):
        order = programs if i % 2 == 0 else list(reversed(programs))
        for name, cli in order:
            for mode in ("press", "dry") if dry[name] else ("press",):
                base = os.path.join(scratch, f"reference-{i}")
                data = os.path.join(base, "data")
                project = os.path.join(base, "Dự án lớn")
                os.makedirs(data)
                os.makedirs(project)
                shutil.copyfile(document, os.path.join(project, "draft_content.json"))
                usage = []
                extra = ["--dry-run"] if mode == "dry" else []
                wall, cpu, peak, _ = run([cli, "--no-time", "mute", *extra, project], cwd=data, env=cli_env(data),
                                         usage_out=usage)
                shutil.rmtree(base)
                f = figures[name]
                if mode == "press":
                    f["wall"].append(wall)
                    f["cpu"].append(cpu)
                    f["user"].append(usage[0].ru_utime)
                    f["peak"].append(peak)
                    print(f"   run {i + 1}, {name}: press {wall:.2f} s (user {usage[0].ru_utime:.2f} s, "
                          f"cpu {cpu:.2f} s), peak {peak:.0f} MB ({peak * 1.048576 / size_mb:.2f}x the file)")
                else:
                    f["dry_wall"].append(wall)
                    f["dry_peak"].append(peak)
                    print(f"   run {i + 1}, {name}: --dry-run {wall:.2f} s, peak {peak:.0f} MB "
                          f"({peak * 1.048576 / size_mb:.2f}x the file)")
    ours, theirs = figures[programs[0][0]], figures[programs[1][0]]
    ratio = min(ours["wall"]) / min(theirs["wall"])
    print(f"   best of {runs}: this build {min(ours['wall']):.2f} s, {programs[1][0]} {min(theirs['wall']):.2f} s: "
          f"{ratio:.2f}x its time")

    def cell(f):
        text = (f"best {min(f['wall']):.2f} s ({spread(f['wall'])}); user {min(f['user']):.2f} s; "
                f"peak {max(f['peak']):.0f} MB ({max(f['peak']) * 1.048576 / size_mb:.2f}x the file)")
        if f["dry_peak"]:
            text += (f"; --dry-run best {min(f['dry_wall']):.2f} s, peak {max(f['dry_peak']):.0f} MB "
                     f"({max(f['dry_peak']) * 1.048576 / size_mb:.2f}x)")
        return text

    table.add(f"one press, compact {size_mb:.0f} MB draft, against {programs[1][0]}", cell(ours), cell(theirs),
              f"{ratio:.2f}x its time", "≤ 1.15x; peak ≤ 2.5x the file, dry run ≤ 3x", load_before)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--runs-large", type=int, default=3, help="runs of the batches of 100 projects or more")
    parser.add_argument("--fixtures", default=FIXTURES)
    parser.add_argument("--fixture", default="cc380-win-keyframes-audio")
    parser.add_argument("--counts", default="30,300")
    parser.add_argument("--megabytes", type=float, default=68)
    parser.add_argument("--cases", default="abcde")
    parser.add_argument("--reference", default="b4215a7", help="the earlier version of case e")
    parser.add_argument("--reference-cli", default=None, help="its splicora-cli, when already built")
    parser.add_argument("--scratch", default=None, help="scratch folder (default: a new temporary one)")
    args = parser.parse_args()
    args.cli = os.path.join(args.build, "src", "cli", "splicora-cli")
    args.roundtrip = os.path.join(args.build, "bench", "bench_roundtrip")
    for tool in (args.cli, args.roundtrip):
        if not os.access(tool, os.X_OK):
            raise SystemExit(f"{tool} is missing: build first (cmake --build --preset release)")

    print(f"Splicora against Python {sys.version.split()[0]}'s json module; {load()}")
    table = Table()
    scratch = args.scratch or tempfile.mkdtemp(prefix="splicora-side-by-side-")
    os.makedirs(scratch, exist_ok=True)
    try:
        if "a" in args.cases:
            if not os.path.isfile(os.path.join(args.fixtures, args.fixture, "draft_content.json")):
                print(f"\n== a. skipped: the real drafts are absent ({args.fixtures}/{args.fixture})")
            else:
                for count in (int(c) for c in args.counts.split(",")):
                    batch_case(args, table, scratch, count, args.runs if count < 100 else args.runs_large)
        if "b" in args.cases:
            press_case(args, table, scratch, args.runs)
        if "c" in args.cases:
            roundtrip_case(args, table, scratch, args.runs)
        if "d" in args.cases:
            source = os.path.join(args.fixtures, args.fixture)
            if os.path.isfile(os.path.join(source, "draft_content.json")):
                for count in (int(c) for c in args.counts.split(",")):
                    dry_case(args, table, scratch, f"batch of {count} × {args.fixture}",
                             lambda folder, count=count: make_projects(source, folder, count),
                             args.runs if count < 100 else args.runs_large)
            document = compact_document(args, scratch)

            def one_large(folder):
                target = os.path.join(folder, "Dự án lớn")
                os.makedirs(target)
                shutil.copyfile(document, os.path.join(target, "draft_content.json"))
                return [target]

            dry_case(args, table, scratch, f"one compact {os.path.getsize(document) / 1e6:.0f} MB draft", one_large,
                     args.runs)
        if "e" in args.cases:
            against_reference_case(args, table, scratch, args.runs)
    finally:
        if not args.scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    print(f"\nAt the end: {load()}")
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
