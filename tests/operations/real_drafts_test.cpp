// The subtitle cut, the length sync and the number-order operations on the
// real drafts: each changes only the members it owns. Every document is
// compared whole with the one read, after the owned members are taken out
// of both; what the operation made is checked against what it came from.
#include "operations/number_order.h"
#include "operations/cut_subs.h"
#include "operations/length_sync.h"
#include "support/draft_builder.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>

namespace splicora {
namespace {

using json::Value;

// Each draft is parsed once per test program.
const Value& read_draft(const std::string& dir, const std::string& name) {
    static std::map<std::string, Value> parsed;
    auto it = parsed.find(name);
    if (it == parsed.end()) {
        it = parsed.emplace(name, test::read_json(join_path(join_path(dir, name), "draft_content.json"))).first;
    }
    return it->second;
}

Value& segments_of(Value& doc, std::size_t t) {
    return doc.array_at("tracks")[t].array_at("segments");
}

bool has_any_type(const Value& track, std::initializer_list<const char*> types) {
    return std::any_of(types.begin(), types.end(), [&](const char* t) { return timeline::has_type(track, t); });
}

std::int64_t latest_end(const Value& doc, std::initializer_list<const char*> types) {
    std::int64_t end = 0;
    for (const Value& t : doc.array_at("tracks").items()) {
        if (!has_any_type(t, types)) continue;
        for (const Value& s : t.array_at("segments").items()) end = std::max(end, timeline::target_end(s));
    }
    return end;
}

// A piece or copy without what the operation gives it of its own.
Value stripped(Value segment) {
    for (const char* member : {"id", "target_timerange", "extra_material_refs"}) segment.erase(member);
    if (Value* source = segment.find("source_timerange"); source && source->is_object()) source->erase("duration");
    if (Value* source = segment.find("source_timerange"); source && source->is_object()) source->erase("start");
    return segment;
}

// ---- cut along subtitles ----

// Normal: the pieces of each clip tile it, in clip order, and read its
// source end to end at its speed, from where it began. A clip that ran on
// into the next under a transition (which the pieces no longer carry) ends
// where the next begins.
void expect_tiles(const Value& clips, const Value& pieces, const std::string& where) {
    std::size_t p = 0;
    for (std::size_t k = 0; k < clips.size(); ++k) {
        const Value& c = clips[k];
        const std::int64_t vs = timeline::target_start(c);
        std::int64_t ve = timeline::target_end(c);
        if (k + 1 < clips.size() && timeline::target_start(clips[k + 1]) > vs)
            ve = std::min(ve, timeline::target_start(clips[k + 1]));
        const std::int64_t length = timeline::target_duration(c);
        const std::int64_t source_length = c.int_at("source_timerange", "duration");
        std::int64_t at = vs;
        std::int64_t source_at = c.int_at("source_timerange", "start");
        do {
            ASSERT_LT(p, pieces.size()) << where;
            const Value& piece = pieces[p++];
            ASSERT_EQ(timeline::target_start(piece), at) << where;
            EXPECT_EQ(piece.int_at("source_timerange", "start"), source_at) << where;
            // The clip's speed, to the microsecond of rounding.
            const std::int64_t read = piece.int_at("source_timerange", "duration");
            const std::int64_t played = timeline::target_duration(piece);
            if (std::llabs(source_length - length) <= 1000) {
                EXPECT_EQ(read, played) << where;
            } else {
                EXPECT_NEAR(static_cast<double>(read) * static_cast<double>(length),
                            static_cast<double>(played) * static_cast<double>(source_length),
                            static_cast<double>(length))
                    << where;
            }
            EXPECT_EQ(stripped(piece), stripped(c)) << where;
            at += played;
            source_at += read;
        } while (at < ve);
        EXPECT_EQ(at, ve) << where;
    }
    EXPECT_EQ(p, pieces.size()) << where;
}

// Merge: every piece lies under a text clip and inside a clip it copies.
void expect_under_text(const Value& before, const Value& clips, const Value& pieces, const std::string& where) {
    std::vector<std::pair<std::int64_t, std::int64_t>> texts;
    for (const Value& t : before.array_at("tracks").items()) {
        if (!timeline::has_type(t, "text")) continue;
        for (const Value& s : t.array_at("segments").items())
            texts.emplace_back(timeline::target_start(s), timeline::target_end(s));
    }
    // Texts that overlap or touch make one stretch under text.
    std::sort(texts.begin(), texts.end());
    std::vector<std::pair<std::int64_t, std::int64_t>> under;
    for (const auto& t : texts) {
        if (!under.empty() && t.first <= under.back().second) under.back().second = std::max(under.back().second, t.second);
        else under.push_back(t);
    }
    std::int64_t last_end = std::numeric_limits<std::int64_t>::min();
    for (const Value& piece : pieces.items()) {
        const std::int64_t from = timeline::target_start(piece), to = timeline::target_end(piece);
        EXPECT_GE(to - from, operations::kShortestMergePiece) << where;
        EXPECT_GE(from, last_end) << where << ": pieces overlap";
        last_end = to;
        EXPECT_TRUE(std::any_of(under.begin(), under.end(), [&](auto t) { return t.first <= from && to <= t.second; }))
            << where;
        EXPECT_TRUE(std::any_of(clips.items().begin(), clips.items().end(), [&](const Value& c) {
            return timeline::target_start(c) <= from && to <= timeline::target_end(c) && stripped(c) == stripped(piece);
        })) << where;
    }
}

TEST(RealDrafts, CutAlongSubtitlesChangesOnlyTheCutTrack) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    int cut = 0;
    for (const std::string& name : test::readable_fixture_names()) {
        for (const char* mode : {"normal", "merge"}) {
            const std::string where = name + " " + mode;
            const Value& before = read_draft(dir, name);
            Value after = before;
            test::LogLines log;
            bool changed = false;
            try {
                changed = operations::cut_subs(after, mode, log.func());
            } catch (const CannotDo&) {
                // no subtitles
            }
            if (!changed) {
                EXPECT_EQ(after, before) << where;
                continue;
            }
            ++cut;
            std::size_t k = 0;
            while (segments_of(after, k) == before.array_at("tracks")[k].array_at("segments")) ++k;
            ASSERT_TRUE(timeline::has_type(after.array_at("tracks")[k], "video")) << where;
            const Value& clips = before.array_at("tracks")[k].array_at("segments");
            if (std::string(mode) == "normal") {
                expect_tiles(clips, segments_of(after, k), where);
            } else {
                expect_under_text(before, clips, segments_of(after, k), where);
            }
            // Beside the cut track, only the speeds that pieces of clips not
            // at 1× keep as their own.
            Value rest_before = before, rest_after = after;
            rest_before.array_at("tracks")[k].erase("segments");
            rest_after.array_at("tracks")[k].erase("segments");
            for (const std::string& difference : test::differences(rest_before, rest_after)) {
                EXPECT_TRUE(difference.starts_with("materials.speeds[") && difference.ends_with("] (added)"))
                    << where << ": " << difference;
            }
        }
    }
    EXPECT_GE(cut, 8) << "the subtitle drafts were not cut";
}

// ---- length sync ----

constexpr std::initializer_list<const char*> kSyncedTypes = {"video", "effect", "sticker", "filter", "audio"};

// The document without what the sync owns: `duration`, the appended copies,
// and the times and speeds of the segments of the synced tracks.
Value without_sync_members(Value doc, const Value& before) {
    doc.erase("duration");
    auto tracks = doc.array_at("tracks").items();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!has_any_type(tracks[t], kSyncedTypes)) continue;
        Value& segs = tracks[t].array_at("segments");
        while (segs.size() > before.array_at("tracks")[t].array_at("segments").size()) segs.erase(segs.size() - 1);
        for (Value& s : segs.items()) {
            s.erase("target_timerange");
            s.erase("speed");
            if (Value* source = s.find("source_timerange"); source && source->is_object()) source->erase("duration");
            if (Value* va = s.find("video_algorithm"); va && va->is_object()) {
                if (Value* range = va->find("time_range"); range && range->is_object()) range->erase("duration");
            }
        }
    }
    return doc;
}

void check_sync(const Value& before_sync, const Value& after, operations::SyncMode mode, const std::string& where) {
    // The cut drops the clips that start where the music ends, or later;
    // the rest compare one for one.
    Value before = before_sync;
    if (mode == operations::SyncMode::Cut) {
        const std::int64_t audio = latest_end(before_sync, {"audio"});
        for (Value& t : before.array_at("tracks").items()) {
            if (!has_any_type(t, {"video", "effect", "sticker", "filter"})) continue;
            t.array_at("segments").remove_if([&](const Value& s) { return timeline::target_start(s) >= audio; });
        }
    }
    EXPECT_EQ(test::differences(without_sync_members(before, before), without_sync_members(after, before)),
              std::vector<std::string>{})
        << where;
    // Copies come from the clips of their own track.
    for (std::size_t t = 0; t < before.array_at("tracks").size(); ++t) {
        const Value& old_segments = before.array_at("tracks")[t].array_at("segments");
        const Value& new_segments = after.array_at("tracks")[t].array_at("segments");
        for (std::size_t s = old_segments.size(); s < new_segments.size(); ++s) {
            EXPECT_TRUE(std::any_of(old_segments.items().begin(), old_segments.items().end(),
                                    [&](const Value& o) { return stripped(o) == stripped(new_segments[s]); }))
                << where << " track " << t << " copy " << s;
        }
    }
    const std::int64_t audio = latest_end(before, {"audio"}), video = latest_end(before, {"video"});
    switch (mode) {
        case operations::SyncMode::Cut:
            // Everything ends with the music; clips that started later are gone.
            for (const Value& t : after.array_at("tracks").items()) {
                if (!has_any_type(t, {"video", "effect", "sticker", "filter"})) continue;
                for (const Value& s : t.array_at("segments").items()) {
                    EXPECT_LE(timeline::target_end(s), audio) << where;
                    EXPECT_GT(timeline::target_duration(s), 0) << where;
                }
            }
            // The timeline lasts as long as what plays longest: the music,
            // or a subtitle that the cut leaves playing on.
            EXPECT_EQ(after.int_at("duration"),
                      std::max(audio, latest_end(after, {"video", "effect", "sticker", "filter", "audio", "text"})))
                << where;
            break;
        case operations::SyncMode::SpeedUp:
            EXPECT_LE(latest_end(after, {"video"}), audio) << where;
            EXPECT_GE(latest_end(after, {"video"}), audio - 2) << where;
            break;
        case operations::SyncMode::LoopAudio:
            EXPECT_EQ(latest_end(after, {"audio"}), video) << where;
            break;
        case operations::SyncMode::LoopVideo:
            EXPECT_EQ(latest_end(after, {"video"}), audio) << where;
            break;
        case operations::SyncMode::None:
            break;
    }
}

TEST(RealDrafts, SyncChangesOnlyTimesSpeedsAndCopies) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    int synced = 0;
    for (const std::string& name : test::readable_fixture_names()) {
        for (const char* mode_text : {"Cắt Video", "Tăng tốc", "Loop Audio", "Loop Video"}) {
            const std::string where = name + " " + mode_text;
            const Value& before = read_draft(dir, name);
            Value after = before;
            test::LogLines log;
            const std::int64_t audio = latest_end(before, {"audio"}), video = latest_end(before, {"video"});
            bool modified = false;
            try {
                modified = operations::sync(after, operations::select_sync_mode(mode_text), log.func());
            } catch (const CannotDo&) {
                EXPECT_EQ(audio, 0) << where;  // no music to sync to
            }
            operations::SyncMode mode = operations::select_sync_mode(mode_text);
            if ((mode == operations::SyncMode::Cut || mode == operations::SyncMode::SpeedUp) && video <= audio) mode = operations::SyncMode::LoopVideo;
            if (!modified) {
                EXPECT_EQ(test::differences(without_sync_members(before, before), without_sync_members(after, before)),
                          std::vector<std::string>{})
                    << where;
                continue;
            }
            ++synced;
            check_sync(before, after, mode, where);
        }
    }
    EXPECT_GE(synced, 6);  // two drafts whose music and video differ in length, in three modes each
}

// CapCut writes "source_timerange": null on effect clips: with 6 s of music
// added to the effect-track draft, the cut trims the effects that run past
// it, drops the one that starts after it, and nothing fails.
TEST(RealDrafts, CutTrimsRealEffectClipsWithNullSourceRanges) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    const Value original = read_draft(dir, "cc580-win-effect-tracks");
    Value before = original;
    Value music = before.array_at("tracks")[0];
    music.set("type", "audio");
    Value& only = music.array_at("segments");
    while (only.size() > 1) only.erase(only.size() - 1);
    only[0].object_at("target_timerange").set("start", 0);
    only[0].object_at("target_timerange").set("duration", 6000000);
    before.array_at("tracks").push_back(std::move(music));
    Value after = before;
    test::LogLines log;
    ASSERT_TRUE(operations::sync(after, operations::select_sync_mode("Cắt Video"), log.func()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã cắt ngắn video và hiệu ứng khớp với nhạc."});
    // Effect clips that run past the music end with it; those that start
    // after it are gone.
    int trimmed_effects = 0;
    int dropped_effects = 0;
    for (std::size_t t = 0; t < before.array_at("tracks").size(); ++t) {
        if (!timeline::has_type(before.array_at("tracks")[t], "effect")) continue;
        for (const Value& b : segments_of(before, t).items()) {
            const auto kept = segments_of(after, t).items();
            const auto a = std::find_if(kept.begin(), kept.end(), [&](const Value& s) { return s.at("id") == b.at("id"); });
            if (timeline::target_start(b) >= 6000000) {
                EXPECT_EQ(a, kept.end());
                ++dropped_effects;
                continue;
            }
            ASSERT_NE(a, kept.end());
            EXPECT_TRUE(a->at("source_timerange").is_null());
            if (timeline::target_end(b) > 6000000) {
                ++trimmed_effects;
                EXPECT_EQ(timeline::target_end(*a), 6000000);
            }
        }
    }
    EXPECT_GE(trimmed_effects, 30);
    EXPECT_GT(dropped_effects, 0);
    check_sync(before, after, operations::SyncMode::Cut, "cc580-win-effect-tracks with music");
}

// ---- number order ----

using AutoOp = bool (*)(Value&, const LogFunc&);

// The document without what the number-order operations own: the segments
// of the main video tracks, of every audio track and of the first text
// track (compared apart, as a set by id, without their times and new speed
// references), and the speed each speed material holds and the ones added.
struct Owned {
    Value rest;
    std::vector<std::string> pool;  // the taken segments, stripped, as text, sorted
};

Owned split_owned(Value doc, const Value& before) {
    Owned out;
    const std::size_t old_count = before.at("materials").array_at("speeds").size();
    std::set<std::string> added;  // ids of the speed materials the operation added
    if (Value* speeds = doc.object_at("materials").array_if("speeds")) {
        for (std::size_t i = old_count; i < speeds->size(); ++i)
            added.insert(std::string((*speeds)[i].string_at("id")));
        while (speeds->size() > old_count) speeds->erase(speeds->size() - 1);
        for (Value& m : speeds->items()) m.erase("speed");
    }
    bool first_text = true;
    for (Value& t : doc.array_at("tracks").items()) {
        const bool text = timeline::has_type(t, "text") && std::exchange(first_text, false);
        if (!(timeline::is_main_video(t) || timeline::has_type(t, "audio") || text)) continue;
        for (Value& s : t.array_at("segments").items()) {
            s.erase("target_timerange");
            if (Value* refs = s.array_if("extra_material_refs")) {
                refs->remove_if(
                    [&](const Value& r) { return r.is_string() && added.count(std::string(r.as_string())); });
            }
            out.pool.push_back(json::to_text(s));
        }
        t.set("segments", Value::array());
    }
    std::sort(out.pool.begin(), out.pool.end());
    doc.erase("duration");  // compared apart
    out.rest = std::move(doc);
    return out;
}

// The latest end of any clip of the document.
std::int64_t document_end(const Value& doc) {
    std::int64_t end = 0;
    for (const Value& t : doc.array_at("tracks").items()) {
        for (const Value& s : t.array_at("segments").items()) end = std::max(end, timeline::target_end(s));
    }
    return end;
}

TEST(RealDrafts, NumberOrderOperationsChangeOnlyTheirTracks) {
    SPLICORA_REQUIRE_FIXTURES(dir);
    const std::pair<const char*, AutoOp> ops[] = {
        {"sort", operations::sort_by_number},
        {"video to audio", operations::fit_video_to_audio},
        {"subtitles to audio", operations::fit_subs_to_audio},
        {"video to subtitles", operations::fit_video_to_subs},
    };
    int changed = 0;
    for (const std::string& name : test::readable_fixture_names()) {
        for (const auto& [op_name, op] : ops) {
            const std::string where = name + " " + op_name;
            const Value& before = read_draft(dir, name);
            Value after = before;
            test::LogLines log;
            try {
                if (op(after, log.func())) ++changed;
            } catch (const CannotDo&) {
                EXPECT_EQ(after, before) << where;  // nothing numbered, nothing to fit: left as it was
                continue;
            }
            // The timeline reaches at least to its longest track's end.
            EXPECT_EQ(after.int_at("duration"), std::max(before.int_at("duration"), document_end(after))) << where;
            const Owned a = split_owned(before, before), b = split_owned(after, before);
            EXPECT_EQ(test::differences(a.rest, b.rest), std::vector<std::string>{}) << where;
            EXPECT_EQ(a.pool, b.pool) << where;
            if (op == operations::sort_by_number) {
                // Main clips in number order, packed from 0.
                for (const Value& t : after.array_at("tracks").items()) {
                    if (!timeline::is_main_video(t)) continue;
                    const MaterialIndex videos = operations::material_index(after);
                    std::int64_t at = 0;
                    operations::FileNumber last("0");
                    for (const Value& s : t.array_at("segments").items()) {
                        EXPECT_EQ(timeline::target_start(s), at) << where;
                        at += timeline::target_duration(s);
                        const Value* material = videos.entry(s.string_at("material_id"));
                        const operations::FileNumber n =
                            material ? operations::extract_number(operations::material_name(*material, "videos")) : operations::FileNumber();
                        EXPECT_LE(last, n) << where;
                        last = n;
                    }
                }
            }
        }
    }
    // Drafts without numbered clips are skipped by the sort and the fit to
    // numbered audio; the rest change.
    EXPECT_GE(changed, 15);
}

}  // namespace
}  // namespace splicora
