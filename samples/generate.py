#!/usr/bin/env python3
"""Writes the bundled sample projects into samples/projects/.

Small CapCut-like projects, made by this script (never copied from a real
project): one folder per project with draft_content.json (one minified line,
members in alphabetical order, as CapCut up to 6.x writes them) and
draft_meta_info.json. Identifiers come from a fixed seed, so running the
script again gives the same bytes.

    python3 samples/generate.py
"""
import json
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "projects")
S = 1_000_000  # microseconds per second

rng = random.Random(20261216)


def new_id():
    h = "%032X" % rng.getrandbits(128)
    h = h[:12] + "4" + h[13:16] + "89AB"[rng.randrange(4)] + h[17:]
    return f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:]}"


def timerange(start, duration):
    return {"duration": duration, "start": start}


def segment(material_id, start, duration, source_start=0, refs=(), volume=1.0, render_index=0):
    return {
        "caption_info": None,
        "cartoon": False,
        "clip": {
            "alpha": 1.0,
            "flip": {"horizontal": False, "vertical": False},
            "rotation": 0.0,
            "scale": {"x": 1.0, "y": 1.0},
            "transform": {"x": 0.0, "y": 0.0},
        },
        "common_keyframes": [],
        "enable_adjust": True,
        "extra_material_refs": list(refs),
        "id": new_id(),
        "keyframe_refs": [],
        "material_id": material_id,
        "render_index": render_index,
        "reverse": False,
        "source_timerange": timerange(source_start, duration),
        "speed": 1.0,
        "target_timerange": timerange(start, duration),
        "uniform_scale": {"on": True, "value": 1.0},
        "visible": True,
        "volume": volume,
    }


def text_segment(material_id, start, duration):
    seg = segment(material_id, start, duration, render_index=14000)
    seg["source_timerange"] = None
    seg["clip"]["transform"] = {"x": 0.0, "y": -0.73}
    return seg


def effect_segment(material_id, start, duration):
    return {
        "extra_material_refs": [],
        "id": new_id(),
        "material_id": material_id,
        "render_index": 11000,
        "source_timerange": None,
        "target_timerange": timerange(start, duration),
        "visible": True,
    }


def track(kind, segments, flag=0):
    return {"attribute": 0, "flag": flag, "id": new_id(), "is_default_name": True, "name": "",
            "segments": segments, "type": kind}


def video_material(name, duration):
    return {"duration": duration, "extra_type_option": 0, "height": 1920, "id": new_id(),
            "material_name": name, "path": f"C:/Users/demo/Videos/{name}", "type": "video", "width": 1080}


def audio_material(name, duration):
    return {"duration": duration, "id": new_id(), "music_id": new_id(), "name": name,
            "path": f"C:/Users/demo/Music/{name}", "type": "extract_music"}


def text_material(content):
    return {"alignment": 1, "content": json.dumps({"styles": [], "text": content}, ensure_ascii=False),
            "font_size": 8.0, "id": new_id(), "type": "subtitle"}


def speed_material():
    return {"curve_speed": None, "id": new_id(), "mode": 0, "speed": 1.0, "type": "speed"}


def placeholder():
    return {"id": new_id(), "meta_type": "none", "res_path": "", "res_text": "", "type": "placeholder_info"}


def empty_materials():
    names = ["audio_effects", "audio_fades", "audios", "beats", "canvases", "effects", "material_animations",
             "placeholder_infos", "speeds", "stickers", "texts", "transitions", "video_effects", "videos"]
    return {n: [] for n in names}


def document(name, tracks, materials):
    end = 0
    for t in tracks:
        for s in t["segments"]:
            r = s["target_timerange"]
            end = max(end, r["start"] + r["duration"])
    return {
        "canvas_config": {"height": 1920, "ratio": "9:16", "width": 1080},
        "color_space": 0,
        "config": {"adjust_max_index": 1, "maintrack_adsorb": True},
        "create_time": 1734339600,
        "duration": end,
        "fps": 30.0,
        "id": new_id(),
        "keyframes": {"adjusts": [], "audios": [], "texts": [], "videos": []},
        "materials": dict(sorted(materials.items())),
        "name": name,
        "new_version": "110.0.0",
        "platform": {"app_source": "cc", "app_version": "5.8.0", "os": "windows"},
        "tracks": tracks,
        "update_time": 1734339600,
        "version": 360000,
    }


def write_project(folder, draft_name, doc, extra=None):
    path = os.path.join(OUT, folder)
    os.makedirs(path, exist_ok=True)
    text = json.dumps(doc, ensure_ascii=False, separators=(",", ":"))
    with open(os.path.join(path, "draft_content.json"), "w", encoding="utf-8", newline="") as f:
        f.write(text)
    meta = {"draft_fold_path": f"C:/Users/demo/AppData/Local/CapCut/User Data/Projects/com.lveditor.draft/{folder}",
            "draft_id": doc["id"], "draft_name": draft_name, "tm_duration": doc["duration"]}
    with open(os.path.join(path, "draft_meta_info.json"), "w", encoding="utf-8", newline="") as f:
        f.write(json.dumps(meta, ensure_ascii=False, separators=(",", ":")))
    if extra:
        extra(path, text)


def main_video_with_speeds(materials, names_and_lengths, with_placeholders=True):
    segs, start = [], 0
    for name, length in names_and_lengths:
        video = video_material(name, length)
        speed = speed_material()
        refs = [speed["id"]]
        materials["videos"].append(video)
        materials["speeds"].append(speed)
        if with_placeholders:
            ph = placeholder()
            materials["placeholder_infos"].append(ph)
            refs.append(ph["id"])
        segs.append(segment(video["id"], start, length, refs=refs))
        start += length
    return segs


def subtitles(materials, lines, length):
    segs = []
    for i, line in enumerate(lines):
        text = text_material(line)
        materials["texts"].append(text)
        segs.append(text_segment(text["id"], i * length, length))
    return segs


def sample_subtitles():
    m = empty_materials()
    video = main_video_with_speeds(m, [("beach.mp4", 10 * S), ("city.mp4", 8 * S), ("forest.mp4", 12 * S)])
    subs = subtitles(m, ["Xin chào các bạn", "Hôm nay trời đẹp", "Chúng ta đi biển",
                         "Rồi vào thành phố", "Cuối cùng là rừng", "Hẹn gặp lại!"], 4 * S)
    music = audio_material("nhạc nền.mp3", 25 * S)
    m["audios"].append(music)
    audio = [segment(music["id"], 0, 25 * S)]
    doc = document("Phụ đề mẫu", [track("video", video), track("text", subs), track("audio", audio)], m)
    write_project("sample-subtitles", "Phụ đề mẫu", doc)


def sample_numbered():
    m = empty_materials()
    video = main_video_with_speeds(m, [("3.mp4", 6 * S), ("1.mp4", 4 * S), ("intro.mp4", 3 * S),
                                       ("2.mp4", 5 * S)], with_placeholders=False)
    clips = []
    for name, length in [("2.mp3", 3 * S), ("1.mp3", 2 * S), ("3.mp3", 4 * S)]:
        a = audio_material(name, length)
        m["audios"].append(a)
        clips.append(a)
    audio1 = [segment(clips[0]["id"], 0, 3 * S), segment(clips[1]["id"], 3 * S, 2 * S)]
    audio2 = [segment(clips[2]["id"], 0, 4 * S)]
    subs = subtitles(m, ["Một", "Hai", "Ba"], 3 * S)
    doc = document("Ghép theo số", [track("video", video), track("audio", audio1), track("audio", audio2),
                                    track("text", subs)], m)
    write_project("sample-numbered", "Ghép theo số", doc)


def sample_overlay():
    m = empty_materials()
    video = main_video_with_speeds(m, [("a.mp4", 5 * S), ("b.mp4", 5 * S), ("c.mp4", 5 * S), ("d.mp4", 5 * S)])
    # Decorations made "by hand": a transition, an animation, a video effect.
    transition = {"category_id": "25835", "category_name": "Đang thịnh hành", "duration": 800000,
                  "effect_id": "7262258307128103425", "id": new_id(), "is_overlap": True,
                  "name": "Giảm dần zoom", "path": "C:\\Users\\demo\\AppData\\Local\\CapCut\\Cache\\effect\\7262258307128103425",
                  "platform": "all", "resource_id": "7262258307128103425", "type": "transition"}
    m["transitions"].append(transition)
    video[0]["extra_material_refs"].insert(2, transition["id"])
    animation = {"animations": [
        {"duration": 500000, "id": "6798320778182922760", "name": "Phóng to", "path": "C:/Users/demo/Cache/anim/in1",
         "resource_id": "6798320778182922760", "start": 0, "type": "in"},
        {"duration": 500000, "id": "6798332733694153230", "name": "Mờ dần", "path": "C:/Users/demo/Cache/anim/out1",
         "resource_id": "6798332733694153230", "start": 4500000, "type": "out"}],
        "id": new_id(), "type": "sticker_animation"}
    m["material_animations"].append(animation)
    video[1]["extra_material_refs"].append(animation["id"])
    effect = {"category_id": "39654", "category_name": "Nổi bật", "effect_id": "7399465483271212289",
              "id": new_id(), "name": "Lấp lánh", "path": "C:/Users/demo/Cache/effect/7399465483271212289",
              "platform": "all", "render_index": 11000, "resource_id": "7399465483271212289",
              "type": "video_effect", "value": 1.0}
    m["video_effects"].append(effect)
    overlay_material = video_material("logo.png", 20 * S)
    m["videos"].append(overlay_material)
    overlay = [segment(overlay_material["id"], 0, 20 * S, volume=0.5, render_index=1)]
    music = audio_material("beat.mp3", 15 * S)
    m["audios"].append(music)
    doc = document("Lớp phủ & hiệu ứng", [
        track("video", video), track("video", overlay, flag=2),
        track("effect", [effect_segment(effect["id"], 2 * S, 6 * S)]),
        track("audio", [segment(music["id"], 0, 15 * S)])], m)
    write_project("sample-overlay", "Lớp phủ & hiệu ứng", doc)


def sample_timelines():
    m = empty_materials()
    video = main_video_with_speeds(m, [("long take.mp4", 17 * S)])
    doc = document("Nhiều timeline", [track("video", video)], m)

    def add_timelines(path, text):
        timeline_id = doc["id"]
        folder = os.path.join(path, "Timelines", timeline_id)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "draft_content.json"), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        with open(os.path.join(path, "Timelines", "project.json"), "w", encoding="utf-8", newline="") as f:
            f.write(json.dumps({"main_timeline_id": timeline_id, "timelines": [{"id": timeline_id}]},
                               separators=(",", ":")))

    write_project("sample-timelines", "Nhiều timeline", doc, extra=add_timelines)


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    sample_subtitles()
    sample_numbered()
    sample_overlay()
    sample_timelines()
    print(f"wrote {len(os.listdir(OUT))} sample projects to {OUT}")


if __name__ == "__main__":
    main()
