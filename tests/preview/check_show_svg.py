#!/usr/bin/env python3
"""`splicora-cli show --svg` on every real draft and sample project, read
back with Python's own XML parser.

For each project the picture must be well-formed XML (xml.etree), hold one
<rect class="seg ..."> per segment of the document, naming exactly the
document's (track, segment) pairs, and carry the project's name as its
title; the text summary has one line per track. Also: a project name full
of XML's special characters, a folder without a document and an encrypted
document (exit 1, the place named), several projects into a folder, and
--before BATCH after a split (both documents drawn).

usage: check_show_svg.py SPLICORA_CLI FIXTURES_DIR SAMPLES_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def document_of(project):
    timelines = os.path.join(project, "Timelines")
    if os.path.isdir(timelines):
        for name in sorted(os.listdir(timelines)):
            candidate = os.path.join(timelines, name, "draft_content.json")
            if os.path.isfile(candidate):
                return candidate
    return os.path.join(project, "draft_content.json")


def segments_of(document):
    with open(document, encoding="utf-8") as f:
        doc = json.load(f)
    return doc, sorted((t, s) for t, track in enumerate(doc.get("tracks", [])) for s in range(len(track.get("segments", []))))


def name_of(project):
    try:
        with open(os.path.join(project, "draft_meta_info.json"), encoding="utf-8") as f:
            meta = json.load(f)
        return meta.get("draft_name", "Unknown") if isinstance(meta, dict) else os.path.basename(project)
    except (OSError, ValueError):
        return os.path.basename(project)


def run(cli, args, cwd):
    env = dict(os.environ, SPLICORA_DATA_DIR=os.path.join(cwd, "data"))
    return subprocess.run([cli, "--no-time"] + args, cwd=cwd, env=env, capture_output=True, text=True)


def boxes(svg_file):
    """The (track, segment) pairs of the boxes, the title and the panels; raises on malformed XML."""
    root = ET.parse(svg_file).getroot()
    pairs = sorted(
        (int(r.get("data-track")), int(r.get("data-segment")))
        for r in root.iter(SVG + "rect")
        if "seg" in r.get("class", "").split()
    )
    title = root.find(SVG + "title")
    panels = [g for g in root.iter(SVG + "g") if g.get("class") == "panel"]
    return pairs, (title.text if title is not None else None), panels


def check_project(cli, project, work, expected_title=None):
    label = os.path.basename(project)
    expected_title = name_of(project) if expected_title is None else expected_title
    doc, expected = segments_of(document_of(project))
    out = os.path.join(work, label + ".svg")
    r = run(cli, ["show", "--svg", out, project], work)
    if r.returncode != 0:
        fail(f"{label}: exit {r.returncode}: {r.stderr.strip()}")
        return 0
    try:
        pairs, title, _ = boxes(out)
    except ET.ParseError as e:
        fail(f"{label}: not well-formed: {e}")
        return 0
    if pairs != expected:
        fail(f"{label}: {len(pairs)} boxes for {len(expected)} segments")
    if title != expected_title:
        fail(f"{label}: title {title!r}, expected {expected_title!r}")
    track_lines = [l for l in r.stdout.splitlines() if l.startswith("  #")]
    if len(track_lines) != len(doc.get("tracks", [])):
        fail(f"{label}: {len(track_lines)} summary lines for {len(doc.get('tracks', []))} tracks")
    for line, track in zip(track_lines, doc.get("tracks", [])):
        if f" segments {len(track.get('segments', []))} " not in line:
            fail(f"{label}: summary line {line!r} miscounts the segments")
    return len(expected)


def main():
    cli, fixtures, samples = (os.path.abspath(a) for a in sys.argv[1:4])
    work = tempfile.mkdtemp(prefix="splicora-show-")
    try:
        projects = []
        if os.path.isdir(fixtures):
            for name in sorted(os.listdir(fixtures)):
                if os.path.isdir(os.path.join(fixtures, name)) and name != "lv-encrypted":
                    projects.append(os.path.join(fixtures, name))
        else:
            print(f"note: {fixtures} is absent: real drafts not checked")
        projects += [os.path.join(samples, n) for n in sorted(os.listdir(samples))]
        total = sum(check_project(cli, p, work) for p in projects)
        print(f"{len(projects)} projects, {total} segments drawn and counted")

        # Names that XML must escape or cannot hold.
        hostile = os.path.join(work, "hostile")
        shutil.copytree(os.path.join(samples, "sample-overlay"), hostile)
        name = 'Dự án 😀 <b>&amp; "x" \'y\' \u0001 \ufffe'
        with open(os.path.join(hostile, "draft_meta_info.json"), "w", encoding="utf-8") as f:
            json.dump({"draft_name": name}, f)
        # What XML cannot hold comes out as U+FFFD.
        check_project(cli, hostile, work, name.replace("\u0001", "\ufffd").replace("\ufffe", "\ufffd"))

        # No document, an encrypted one: exit 1, the place named.
        empty = os.path.join(work, "no-document")
        os.makedirs(empty)
        r = run(cli, ["show", empty], work)
        if r.returncode != 1 or empty not in r.stderr:
            fail(f"folder without a document: exit {r.returncode}, {r.stderr.strip()!r}")
        if os.path.isdir(fixtures):
            encrypted = os.path.join(fixtures, "lv-encrypted")
            r = run(cli, ["show", "--svg", os.path.join(work, "enc.svg"), encrypted], work)
            if r.returncode != 1 or "encrypted" not in r.stderr or os.path.exists(os.path.join(work, "enc.svg")):
                fail(f"encrypted document: exit {r.returncode}, {r.stderr.strip()!r}")

        # Several projects: FILE is a folder with one picture per project.
        folder = os.path.join(work, "many")
        some = [os.path.join(samples, n) for n in ("sample-numbered", "sample-subtitles")]
        r = run(cli, ["show", "--svg", folder] + some, work)
        if r.returncode != 0 or sorted(os.listdir(folder)) != ["sample-numbered.svg", "sample-subtitles.svg"]:
            fail(f"several projects: exit {r.returncode}, {os.listdir(folder) if os.path.isdir(folder) else None}")

        # --before: the document a split's backup kept above the split one.
        project = os.path.join(work, "split-me")
        shutil.copytree(os.path.join(samples, "sample-subtitles"), project)
        _, before = segments_of(document_of(project))
        r = run(cli, ["split", project], work)
        if r.returncode != 0:
            fail(f"split: exit {r.returncode}: {r.stderr.strip()}")
        listed = run(cli, ["backups"], work).stdout.splitlines()
        batch = listed[0].split("\t")[0] if listed else ""
        _, after = segments_of(document_of(project))
        out = os.path.join(work, "before-after.svg")
        r = run(cli, ["show", "--before", batch[:12], "--svg", out, project], work)
        if r.returncode != 0:
            fail(f"--before: exit {r.returncode}: {r.stderr.strip()}")
        else:
            pairs, _, panels = boxes(out)
            if len(panels) != 2 or len(pairs) != len(before) + len(after) or len(after) <= len(before):
                fail(f"--before: {len(panels)} panels, {len(pairs)} boxes for {len(before)} + {len(after)} segments")
            if "before (batch " + batch not in r.stdout or "  now " not in r.stdout:
                fail(f"--before: summary {r.stdout!r}")
        r = run(cli, ["show", "--before", "no-such-batch", project], work)
        if r.returncode != 2:
            fail(f"unknown batch: exit {r.returncode}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all pictures well-formed, one box per segment")
    return 0


if __name__ == "__main__":
    sys.exit(main())
