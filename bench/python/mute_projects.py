#!/usr/bin/env python3
"""The steps of "TẮT HẾT ÂM THANH GỐC" as a plain Python program, for the
side-by-side figures (bench/side_by_side.py).

For every project folder given: read draft_content.json with the json
module, set the volume of every segment of the main video and audio tracks
to 0.0, write the document back in the draft layout (4-space indent, CR LF,
no line break at the end, UTF-8 as it is), then rename the folder to
"<name>_sync", wait 0.3 s and rename it back.

usage: mute_projects.py [--no-pause] PROJECT_DIR...
  --no-pause   read, change and write only (no renames, no wait)
"""
import json
import os
import sys
import time


def is_main(track):
    flag = track.get("flag", 0)
    return not isinstance(flag, bool) and isinstance(flag, (int, float)) and flag == 0


def mute(document):
    count = 0
    for track in document.get("tracks") or []:
        if track.get("type") in ("video", "audio") and is_main(track):
            for segment in track.get("segments") or []:
                segment["volume"] = 0.0
                count += 1
    return count > 0


def main(args):
    pause = True
    if args and args[0] == "--no-pause":
        pause = False
        args = args[1:]
    for folder in args:
        path = os.path.join(folder, "draft_content.json")
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        if not mute(document):
            continue
        text = json.dumps(document, indent=4, ensure_ascii=False).replace("\n", "\r\n")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        if pause:
            away = folder.rstrip("/") + "_sync"
            os.rename(folder, away)
            time.sleep(0.3)
            os.rename(away, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
