// The dry run's sum-up of what a batch would change, and its results held
// for the window: nothing written, the same bytes a real save writes.
#include "batches/apply.h"
#include "batches/dry_run.h"

#include "json/writer.h"
#include "platform/file_system.h"
#include "store/step.h"
#include "support/draft_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace splicora {
namespace {

// A timeline in a line: tracks of segments "id@start+duration", with marks
// after a colon: t (transition), k (a keyframe point), e (effect), a
// (animation), m (muted).
TimelineModel timeline(const std::vector<std::vector<std::string>>& tracks) {
    // Builds the model by hand from the strings: each track is numbered by its place and typed
    // "video", and each segment's index is its place in its track.
    TimelineModel model;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        TimelineTrack track;
        track.index = t;
        track.type = "video";
        for (const std::string& text : tracks[t]) {
            TimelineSegment s;
            s.index = track.segments.size();
            // The id is whatever comes before '@', so "@0+10" gives an empty id. Every text must
            // hold '@' and '+', and std::stoll throws if the text between them is not a number.
            const auto at = text.find('@');
            const auto plus = text.find('+');
            const auto colon = text.find(':');
            s.id = text.substr(0, at);
            s.start = std::stoll(text.substr(at + 1, plus - at - 1));
            // Without a colon the duration runs to the end of the text; with one it stops there,
            // so "B@10+10:t" gives start 10, duration 10 and the mark t.
            s.duration = std::stoll(text.substr(plus + 1, colon == std::string::npos ? std::string::npos : colon - plus - 1));
            if (colon != std::string::npos) {
                // Marks add up letter by letter: ":kkkk" gives four keyframe points and ":aa" two
                // animations. Letters other than t, k, e, a and m are ignored.
                for (const char mark : text.substr(colon + 1)) {
                    if (mark == 't') s.transition = SegmentTransition{"Mix", 500};
                    if (mark == 'k') s.keyframe_points += 1;
                    if (mark == 'e') s.effects.push_back("Glitch");
                    if (mark == 'a') s.animations.push_back(SegmentAnimation{});
                    if (mark == 'm') s.muted = true;
                }
            }
            // The track's end is taken before s is moved into the track, and ends as the largest
            // end of its segments.
            track.end = std::max(track.end, s.end());
            track.segments.push_back(std::move(s));
        }
        model.tracks.push_back(std::move(track));
    }
    return model;
}

// The summary is computed from the two timelines alone, and each case's label names it when the
// expectation fails.
TEST(DryRunSumUp, SaysWhatWouldChangeInAFewWords) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> before, after;
        const char* says;
    };
    // Traced: the first case adds C to H, six new ids, and puts a transition on B, C and D; the
    // second keeps A, which shrinks from 30 to 10, and adds B and C; the third swaps A and B and
    // moves C to the first track, three moves; the fourth drops A, with its four keyframe points,
    // and C, and mutes B.
    const std::vector<Case> cases = {
        {"six clips and three transitions added",
         {{"A@0+10", "B@10+10"}},
         {{"A@0+10", "B@10+10:t", "C@20+1:t", "D@21+1:t", "E@22+1", "F@23+1", "G@24+1", "H@25+1"}},
         "+6 đoạn, 3 chuyển cảnh"},
        {"a clip split in three, its first piece keeping its id",
         {{"A@0+30"}},
         {{"A@0+10", "B@10+10", "C@20+10"}},
         "+2 đoạn, 1 đoạn đổi độ dài hoặc nội dung"},
        {"clips swapped and one moved to another track",
         {{"A@0+10", "B@10+10"}, {"C@0+5"}},
         {{"B@0+10", "A@10+10", "C@20+5"}, {}},
         "3 đoạn dời chỗ"},
        {"clips removed with their keyframes, another muted",
         {{"A@0+10:kkkk", "B@10+10", "C@20+10"}},
         {{"B@10+10:m"}},
         "-2 đoạn, bỏ 4 khung hình chính, 1 đoạn tắt tiếng"},
        {"effects and animations added, sound given back",
         {{"A@0+10:m", "B@10+10:m"}},
         {{"A@0+10:ea", "B@10+10:aa"}},
         "1 hiệu ứng, 3 hoạt ảnh, 2 đoạn có lại tiếng"},
        {"clips without ids count by number",
         {{"@0+10", "@10+10"}},
         {{"@0+10", "@10+10", "@20+10"}},
         "+1 đoạn"},
        {"every clip made anew at its place, without its keyframes",
         {{"A@0+10:kk", "B@10+10"}},
         {{"X@0+10", "Y@10+10"}},
         "bỏ 2 khung hình chính"},
        {"nothing a picture shows", {{"A@0+10"}}, {{"A@0+10"}}, "timeline trông như cũ (chỉ đổi dữ liệu bên trong)"},
        {"the main track cut from 9:24 to 3:00",
         {{"A@0+300000000", "B@300000000+264000000"}},
         {{"A@0+180000000"}},
         "-1 đoạn, 1 đoạn đổi độ dài hoặc nội dung, video chính dài 9:24 → 3:00"},
        {"a length change of less than a second",
         {{"A@0+4000000"}},
         {{"A@0+4250000"}},
         "1 đoạn đổi độ dài hoặc nội dung, video chính dài 0:04.000 → 0:04.250"},
    };
    // Later cases: A and B unmuted count as two clips given sound back; id-less clips are matched
    // by count, 2 to 3; X and Y at A's and B's places with the same lengths change no count and
    // lose only A's two keyframes; 564000000 reads as 9:24 and 180000000 as 3:00, so lengths are
    // in microseconds, and a change under a second shows milliseconds.
    for (const Case& c : cases) {
        EXPECT_EQ(dry_run::sum_up(timeline(c.before), timeline(c.after)), c.says) << c.what;
    }
}

TEST(DryRunResults, HoldTheBytesARealSaveWritesAndWriteNothing) {
    // The data directory is redirected to a scoped folder, so its snapshot can show the dry run
    // writes nothing there either.
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string folder = work / "Dự án";
    const json::Value doc = test::document({test::track("video", {test::clip("A", 0, 3000000)})});
    test::write_text(join_path(folder, "draft_content.json"), json::to_text(doc));
    // A side file next to the document: the real save below deletes it, while the dry run must
    // leave it in place.
    test::write_text(join_path(folder, "template-2.tmp"), json::to_text(doc));
    const auto before = test::snapshot_folder(work.path());
    const auto data_before = test::snapshot_folder(data.path());

    dry_run::Results results;
    // The third member is the batch's action name; pointing dry at results makes the same
    // run_batch a dry run that keeps the bytes it would have saved.
    BatchContext ctx{Log(), nullptr, "mute"};
    ctx.dry = &results;
    BatchFrame frame;
    const Projects projects{test::project_at(folder)};
    // The edit sets the first segment's volume to 0.0, which the summary counts as one muted clip.
    const step::Edit edit{step::Row{}, [](json::Value& d, const LogFunc&) {
                              d.array_at("tracks")[0].array_at("segments")[0].set("volume", 0.0);
                              return true;
                          }};
    const BatchResult result = run_batch(projects, ctx, frame, [&](const ProjectEntry& p, const step::Context& c) {
        return step::run(p, c, edit);
    });
    ASSERT_EQ(result.succeeded, 1u);
    EXPECT_EQ(result.outcomes[0].dry_summary, "1 đoạn tắt tiếng");
    // A dry run makes no backup batch and, as the two snapshots show, changes no file in the
    // project or data folders.
    EXPECT_TRUE(result.backup_batch.empty());
    EXPECT_EQ(test::snapshot_folder(work.path()), before);
    EXPECT_EQ(test::snapshot_folder(data.path()), data_before);

    // Applied, the document holds exactly what the dry run held, and its
    // copy and side file follow as in a real save.
    const std::vector<dry_run::Held> held = results.held();
    ASSERT_EQ(held.size(), 1u);
    BatchContext real{Log(), nullptr, "mute"};
    // Applying uses a context without dry, so this time a backup batch is made and the held bytes
    // become the document.
    const BatchResult applied = dry_run::apply(results, projects, real);
    EXPECT_EQ(applied.succeeded, 1u);
    EXPECT_FALSE(applied.backup_batch.empty());
    EXPECT_EQ(test::read_text(join_path(folder, "draft_content.json")), held[0].bytes);
    EXPECT_FALSE(path_exists(join_path(folder, "template-2.tmp")));

    // Applying again: the document is no longer what the dry run read.
    BatchContext again{Log(), nullptr, "mute"};
    // The first apply changed the document, so it no longer matches what the dry run read; the
    // project is skipped and the outcome asks for action rather than being overwritten.
    const BatchResult refused = dry_run::apply(results, projects, again);
    ASSERT_EQ(refused.outcomes.size(), 1u);
    EXPECT_EQ(refused.outcomes[0].kind, OutcomeKind::Skipped);
    EXPECT_TRUE(needs_action(refused.outcomes[0]));
}

// Applying what a dry run held runs the check after each save as the real
// batch does, from the held bytes: the same warning lines, the same
// "⚠ Xong" (a warning in the outcome), the same exit status.
TEST(DryRunResults, ApplyTellsWhatTheEditBroughtAsTheRealRunDoes) {
    test::ScopedDataDir data;
    test::TempDir work;
    // A clip that names a material no list holds, already before the edit.
    const std::string document = R"({"materials": {"videos": []}, "tracks": [{"id": "T", "type": "video", "segments": [
        {"id": "A", "material_id": "GONE", "target_timerange": {"start": 0, "duration": 1000000}},
        {"id": "B", "material_id": "", "target_timerange": {"start": 1000000, "duration": 1000000}}]}]})";
    // The edit leaves the old problem and brings seven new ones.
    const step::Edit edit{step::Row{}, [](json::Value& d, const LogFunc&) {
                              // Seven references named X0 to X6 go on B; no material list holds
                              // them, so they are the seven new problems the check reports.
                              json::Value refs = json::Value::array();
                              for (int i = 0; i < 7; ++i) refs.push_back("X" + std::to_string(i));
                              d.array_at("tracks")[0].array_at("segments")[1].set("extra_material_refs", std::move(refs));
                              return true;
                          }};
    // One batch body serves both runs, so the real run and the dry run carry out the same edit
    // through the same run_batch.
    const auto batch = [&](const Projects& projects, BatchContext& ctx) {
        return run_batch(projects, ctx, BatchFrame{}, [&](const ProjectEntry& p, const step::Context& c) {
            return step::run(p, c, edit);
        });
    };
    // The warnings of a batch's lines.
    const auto brought = [](const test::LogLines& log) {
        std::vector<std::string> out;
        // Only lines naming new problems, or counting the ones not listed, are kept; other
        // warnings are left out of the comparison.
        for (const std::string& line : log.warnings) {
            if (line.find("Lô này gây lỗi mới") != std::string::npos || line.find("lỗi mới khác") != std::string::npos)
                out.push_back(line);
        }
        return out;
    };
    // Two identical copies: one takes the real run, the other the dry run and then the apply, so
    // their final documents can be compared.
    test::write_text(join_path(work / "real", "draft_content.json"), document);
    test::write_text(join_path(work / "held", "draft_content.json"), document);

    test::LogLines real_log;
    BatchContext real{real_log.func(), nullptr, "mute"};
    const BatchResult real_result = batch({test::project_at(work / "real")}, real);

    dry_run::Results results;
    test::LogLines dry_log;
    BatchContext dry{dry_log.func(), nullptr, "mute"};
    dry.dry = &results;
    const Projects held{test::project_at(work / "held")};
    // The dry run's own result is not needed here, only its log and the held results.
    batch(held, dry);
    test::LogLines apply_log;
    BatchContext apply{apply_log.func(), nullptr, "mute"};
    const BatchResult applied = dry_run::apply(results, held, apply);

    ASSERT_EQ(real_result.outcomes.size(), 1u);
    ASSERT_EQ(applied.outcomes.size(), 1u);
    // New problems are listed up to a cap and one line counts the rest; with seven new problems
    // that line counts two.
    ASSERT_EQ(brought(real_log).size(), step::kBroughtShown + 1);
    EXPECT_EQ(brought(real_log).back(), "   ⚠️ … và 2 lỗi mới khác (splicora-cli check).");
    // The apply checks from the held bytes and logs the same lines as the real run, and the dry
    // run itself did too.
    EXPECT_EQ(brought(apply_log), brought(real_log));
    EXPECT_EQ(brought(dry_log), brought(real_log));
    EXPECT_EQ(applied.outcomes[0].kind, OutcomeKind::Done);
    EXPECT_EQ(applied.outcomes[0].warnings, real_result.outcomes[0].warnings);
    EXPECT_EQ(applied.needs_action(), real_result.needs_action());
    // Both copies end with the same bytes on disk.
    EXPECT_EQ(test::read_text(join_path(work / "held", "draft_content.json")),
              test::read_text(join_path(work / "real", "draft_content.json")));
}

}  // namespace
}  // namespace splicora
